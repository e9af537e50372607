// TextSnapshot: the characters of the static texts a clip shows, read through the code tables
// of their fonts, for scripts that read and search them; MovieClip.getTextSnapshot.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/Dict.h"
#include "model/FontTags.h"
#include "model/Tag.h"
#include "model/TextTags.h"
#include "player/DisplayTree.h"
#include "player/avm1/AvmMachine.h"

namespace trevanne::avm1 {
namespace {

// A snapshot's characters (UTF-16 units) and where each static text after the first starts.
struct Snapshot {
  std::u16string chars;
  // Positions in chars, so two texts "ab" and "cd" give "abcd" with a single break at 2.
  std::vector<size_t> breaks;
};

// Looks the font up by its Vir number when that is not zero and by the id as read otherwise. Null
// when there is no dictionary or the tag found is no font.
const WordList* CodesOf(const Dict* dict, const TextRec1X& style) {
  if (!dict) return nullptr;
  const Tag* font =
      style.Font.Vir ? dict->FindByVirID(style.Font.Vir) : dict->FindChrTag(style.Font.IdAsRead);
  const auto* f = As<FontTag>(font);
  return f ? f->CodeTable() : nullptr;
}

void AddText(const DefineTextTag& text, const Dict* dict, std::u16string& out) {
  const WordList* codes = nullptr;
  for (const oBaseObj* obj : text.Records.Items()) {
    if (const auto* style = As<TextRec1X>(obj)) {
      // A style without a font leaves the earlier table in force; one whose font cannot be found
      // clears it, and the glyphs that follow are skipped until another font is set.
      if (style->Has(TextRec1X::HasFont)) codes = CodesOf(dict, *style);
      continue;
    }
    const auto* glyphs = As<TextRec0>(obj);
    if (!glyphs || !codes) continue;
    for (const Long2& e : glyphs->Entries.Items()) {
      // Taken as unsigned, a negative index becomes a huge one, so the one comparison below drops
      // glyphs outside the table at both ends.
      const auto index = static_cast<uint32_t>(e.a);
      if (index < static_cast<uint32_t>(codes->Count()))
        out += static_cast<char16_t>(codes->Items()[index]);
    }
  }
}

// The static texts placed on the clip's own timeline, by depth.
Snapshot Take(AvmObject* clip) {
  Snapshot s;
  player::Timeline* t = clip && clip->cls == ObjClass::Clip ? clip->timeline : nullptr;
  if (!t) return s;
  for (const auto& [depth, node] : t->Entries()) {
    const auto* text = As<DefineTextTag>(node->Character);
    if (!text) continue;
    // The check for earlier characters keeps a break from being recorded at 0. A text that adds no
    // characters makes the next one record the same position again, which getText's search
    // tolerates.
    if (!s.chars.empty()) s.breaks.push_back(s.chars.size());
    AddText(*text, t->GetDict(), s.chars);
  }
  return s;
}

// Rebuilds the snapshot from the two strings SnapshotConstruct left on the object. Without them it
// is empty, so the methods still work on an object that never was a snapshot.
Snapshot Stored(AvmObject* self) {
  Snapshot s;
  if (!self) return s;
  const auto chars = self->internal.find("snapshotChars");
  if (chars == self->internal.end() || !chars->second.IsString()) return s;
  s.chars = ToUnits(chars->second.s);
  const auto breaks = self->internal.find("snapshotBreaks");
  if (breaks != self->internal.end() && breaks->second.IsString()) {
    size_t at = 0;
    const std::string& list = breaks->second.s;
    while (at < list.size()) {
      // stoul stops at the comma, and throws where no number stands, so the list must hold just
      // numbers parted by commas. For "2,5" at goes 0, 2, then 4, past the end.
      s.breaks.push_back(std::stoul(list.substr(at)));
      at = std::min(list.find(',', at), list.size()) + 1;
    }
  }
  return s;
}

// Reads the clip once and keeps the result as text, so later changes to the clip do not show in
// this snapshot. An argument that is no clip gives an empty one.
Value SnapshotConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  AvmObject* clip = !a.empty() && a[0].IsObject() ? a[0].o : nullptr;
  // A duplicated clip hands its static texts to its copy, as the player's snapshots see it.
  const bool gone = clip && m.ToBoolean(clip->internal["staticTextGone"]);
  const Snapshot s = gone ? Snapshot() : Take(clip);
  std::string breaks;
  for (size_t b : s.breaks) breaks += (breaks.empty() ? "" : ",") + std::to_string(b);
  self->internal["snapshotChars"] = Value(FromUnits(s.chars));
  self->internal["snapshotBreaks"] = Value(breaks);
  return Value(self);
}

// A number argument as the index the player takes: whole, NaN as 0.
double Index(AvmMachine& m, const Value& v) {
  const double n = m.ToNumber(v);
  return std::isnan(n) ? 0 : std::trunc(n);
}

Value SnapshotGetCount(AvmMachine&, AvmObject* self, Args&) {
  return Value(static_cast<double>(Stored(self).chars.size()));
}

Value SnapshotGetText(AvmMachine& m, AvmObject* self, Args& a) {
  if (a.size() < 2 || a.size() > 3) return {};
  const Snapshot s = Stored(self);
  // The clamps below need at least one character, or their upper bound would fall under the lower
  // one.
  if (s.chars.empty()) return {};
  const double count = static_cast<double>(s.chars.size());
  const double start = std::clamp(Index(m, a[0]), 0.0, count - 1);
  // The end is at least one past the start, so one character or more comes back: on "hello", start
  // 3 and end 1 become 3 and 4 and give "l".
  const double end = std::clamp(Index(m, a[1]), start + 1, count);
  const bool lineEndings = a.size() == 3 && m.ToBoolean(a[2]);
  std::u16string out;
  for (auto i = static_cast<size_t>(start); i < static_cast<size_t>(end); ++i) {
    // A break at the very start of the range adds no newline. With "abcd" broken at 2, 0 to 4
    // gives "ab", a newline and "cd", while 2 to 4 gives plain "cd".
    if (lineEndings && i > start &&
        std::find(s.breaks.begin(), s.breaks.end(), i) != s.breaks.end())
      out += u'\n';
    out += s.chars[i];
  }
  return Value(FromUnits(out));
}

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

Value SnapshotFindText(AvmMachine& m, AvmObject* self, Args& a) {
  if (a.size() != 3) return {};
  const Snapshot s = Stored(self);
  const double start = Index(m, a[0]);
  const std::u16string wanted = ToUnits(m.ToString(a[1]));
  const bool caseSensitive = m.ToBoolean(a[2]);
  // Unlike getText, a start out of range is refused rather than clamped. This has to come before
  // the iterator arithmetic below, which needs a start inside chars.
  if (start < 0 || wanted.empty() || start >= static_cast<double>(s.chars.size())) return Value(-1);
  const auto same = [&](char16_t x, char16_t y) {
    return caseSensitive ? x == y : Lower(x) == Lower(y);
  };
  const auto from = s.chars.begin() + static_cast<long>(start);
  // The texts are joined without a separator, so a match may run from one into the next: "bc" is
  // found at 1 in "ab" followed by "cd".
  const auto found = std::search(from, s.chars.end(), wanted.begin(), wanted.end(), same);
  if (found == s.chars.end()) return Value(-1);
  return Value(static_cast<double>(found - s.chars.begin()));
}

// Made through whatever _global.TextSnapshot is now, as the player does.
Value ClipGetTextSnapshot(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  Args args{Value(self)};
  return m.Construct(m.GetOf(m.Global(), "TextSnapshot"), args);
}

}  // namespace

void InstallTextSnapshot(AvmMachine& m) {
  AvmObject* proto = m.NewPlain();
  // Called as a plain function it does nothing; the construct hook set below does the work for new
  // objects.
  AvmObject* ctor = m.NewNative([](AvmMachine&, AvmObject*, Args&) { return Value(); });
  ctor->construct = SnapshotConstruct;
  m.Define(ctor, "prototype", Value(proto), PropFlag::DontEnum | PropFlag::DontDelete);
  m.Define(proto, "constructor", Value(ctor));
  m.Define(m.Global(), "TextSnapshot", Value(ctor));
  m.DefineNative(proto, "getCount", SnapshotGetCount);
  m.DefineNative(proto, "getText", SnapshotGetText);
  m.DefineNative(proto, "findText", SnapshotFindText);
  if (m.ClipProto()) m.DefineNative(m.ClipProto(), "getTextSnapshot", ClipGetTextSnapshot);
}

}  // namespace trevanne::avm1
