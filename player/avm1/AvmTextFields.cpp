#include "player/avm1/AvmTextFields.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "model/TextTags.h"
#include "player/DisplayTree.h"
#include "player/avm1/AvmClips.h"
#include "player/avm1/AvmHtmlText.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmStyleSheet.h"
#include "player/avm1/AvmTextFormat.h"

namespace trevanne::avm1 {
namespace {

constexpr uint16_t kMultiline = 0x0020;  // the edit text's first flag byte

std::string FieldText(AvmObject* field) {
  const auto it = field->internal.find("text");
  return it == field->internal.end() ? std::string() : it->second.s;
}

bool IsHtml(AvmMachine& m, AvmObject* field) {
  return m.ToBoolean(m.GetOf(field, "html"));
}

// The style sheet the field formats its HTML with; none without one.
AvmObject* StyleSheetOf(AvmObject* field) {
  const auto it = field->internal.find("styleSheet");
  return it != field->internal.end() && it->second.IsObject() ? it->second.o : nullptr;
}

HtmlOptions OptionsOf(AvmMachine& m, AvmObject* field) {
  HtmlOptions options;
  options.multiline = m.ToBoolean(m.GetOf(field, "multiline"));
  options.condenseWhite = m.ToBoolean(m.GetOf(field, "condenseWhite"));
  options.version = m.Version();
  if (AvmObject* sheet = StyleSheetOf(field)) {
    // Each element's style is read once a parse: a long text of the same few elements does
    // not make a format object per element.
    using Styles = std::map<std::pair<std::string, std::string>, std::optional<TextFormat>>;
    auto seen = std::make_shared<Styles>();
    options.styles = [&m, sheet, seen](const std::string& tag, const std::string& cls) {
      constexpr size_t kMaxRemembered = 4096;
      const auto key = std::make_pair(tag, cls);
      const auto it = seen->find(key);
      if (it != seen->end()) return it->second;
      std::optional<TextFormat> style = StyleOfElement(m, sheet, tag, cls);
      if (seen->size() < kMaxRemembered) seen->emplace(key, style);
      return style;
    };
  }
  return options;
}

// The field takes the text and runs of the HTML, which start from its new-text format.
void SetHtml(AvmMachine& m, AvmObject* field, const std::string& html, const HtmlOptions& options) {
  FieldFormats& formats = FormatsOfField(m, field);
  TextFormat base = formats.newFormat;
  // Before version 8 HTML paragraphs align left unless they say otherwise.
  if (m.Version() < 8) base.At(FormatField::Align) = Value("left");
  FormattedText parsed = ParseHtml(html, base, options, AvmMachine::kMaxString / 4);
  const std::string text = FromUnits(parsed.text);
  field->internal["text"] = Value(text);
  formats.textSeen = text;
  // New text goes on in the alignment of the last paragraph; an empty field aligns left.
  formats.newFormat.At(FormatField::Align) =
      parsed.runs.empty() ? Value("left") : parsed.runs.back().format.Get(FormatField::Align);
  formats.runs = std::move(parsed.runs);
}

// A field with a style sheet reads whatever it is given as HTML and answers htmlText with
// the markup as it was given.
void SetStyled(AvmMachine& m, AvmObject* field, const std::string& html) {
  SetHtml(m, field, html, OptionsOf(m, field));
  field->internal["htmlSource"] = Value(html);
}

Value GetHtmlText(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const bool styled = StyleSheetOf(self) != nullptr;
  if (styled) {
    const auto source = self->internal.find("htmlSource");
    if (source != self->internal.end()) return source->second;
  }
  if (!styled && !IsHtml(m, self)) return Value(FieldText(self));
  const FieldFormats& formats = FormatsOfField(m, self);
  return Value(WriteHtml({ToUnits(formats.textSeen), formats.runs}));
}

Value SetHtmlText(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  const std::string v = m.ToString(Arg(a, 0));
  if (StyleSheetOf(self))
    SetStyled(m, self, v);
  else if (IsHtml(m, self))
    SetHtml(m, self, v, OptionsOf(m, self));
  else
    self->internal["text"] = Value(v);
  return {};
}

// The setter of text the field had before, which plain fields keep.
Value PlainTextSetter(AvmMachine& m) {
  const auto it = m.Global()->internal.find("textFieldTextSetter");
  return it == m.Global()->internal.end() ? Value() : it->second;
}

Value SetText(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self) return {};
  if (StyleSheetOf(self)) {
    SetStyled(m, self, m.ToString(Arg(a, 0)));
    return {};
  }
  const Value plain = PlainTextSetter(m);
  if (plain.IsObject()) m.Call(plain, Value(self), a);
  return {};
}

Value GetStyleSheet(AvmMachine&, AvmObject* self, Args&) {
  AvmObject* sheet = self ? StyleSheetOf(self) : nullptr;
  return sheet ? Value(sheet) : Value();
}

// Objects other than clips serve as style sheets; anything else takes the sheet away.
Value SetStyleSheet(AvmMachine&, AvmObject* self, Args& a) {
  if (!self) return {};
  const Value v = Arg(a, 0);
  if (v.IsObject() && v.o->cls != ObjClass::Clip) {
    self->internal["styleSheet"] = v;
    return {};
  }
  self->internal.erase("styleSheet");
  self->internal.erase("htmlSource");
  return {};
}

// replaceText(begin, end, text): the new text takes the new-text format, the rest keeps its own.
Value ReplaceText(AvmMachine& m, AvmObject* self, Args& a) {
  if (!self || a.size() < 3) return {};
  FieldFormats& formats = FormatsOfField(m, self);
  std::u16string units = ToUnits(formats.textSeen);
  const auto index = [&](const Value& v) {
    const double n = m.ToNumber(v);
    return n > 0 ? static_cast<size_t>(std::min<double>(n, units.size())) : size_t{0};
  };
  const size_t begin = index(a[0]), end = std::max(begin, index(a[1]));
  const std::u16string added = ToUnits(m.ToString(a[2]));
  if (units.size() - (end - begin) + added.size() > AvmMachine::kMaxString) return {};
  std::vector<FormatRun> runs;
  size_t at = 0;
  const auto keep = [&](size_t from, size_t to) {
    for (const FormatRun& run : formats.runs) {
      const size_t b = std::max(from, at), e = std::min(to, at + run.length);
      if (b < e) runs.push_back({e - b, run.format});
      at += run.length;
    }
    at = 0;
  };
  keep(0, begin);
  if (!added.empty()) runs.push_back({added.size(), formats.newFormat});
  std::vector<FormatRun> tail;
  std::swap(runs, tail);
  keep(end, units.size());
  std::swap(runs, tail);
  for (FormatRun& run : tail) runs.push_back(std::move(run));
  units.replace(begin, end - begin, added);
  const std::string text = FromUnits(units);
  self->internal["text"] = Value(text);
  formats.textSeen = text;
  formats.runs = std::move(runs);
  return {};
}

// The length in the units scripts count text in.
Value GetLength(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  return Value(static_cast<double>(TextLength(m.ToString(m.GetOf(self, "text")), m.Version())));
}

// Fields scripts made (at depths of their own) go; those the movie placed stay.
Value RemoveTextField(AvmMachine& m, AvmObject* self, Args&) {
  if (!self) return {};
  const auto parent = self->internal.find("parentClip");
  const auto depth = self->internal.find("depth");
  if (parent == self->internal.end() || !parent->second.IsObject() ||
      depth == self->internal.end() || !depth->second.IsNumber() || !(depth->second.n >= 0))
    return {};
  AvmObject* clip = parent->second.o;
  player::Timeline* t = clip->timeline;
  if (!t) return {};
  const uint16_t at = clips::NodeDepth(depth->second.n);
  const auto it = t->MutableEntries().find(at);
  if (it == t->MutableEntries().end() || m.CharacterObject(it->second.get(), t) != self) return {};
  const std::string name = it->second->Name;
  m.ForgetCharacter(it->second.get());
  t->RemoveByScript(at);
  // createTextField's name goes with the field.
  const Value named = m.GetOf(clip, name);
  if (named.IsObject() && named.o == self) m.Delete(clip, name);
  return {};
}

}  // namespace

std::optional<char16_t> RestrictedChar(const std::u16string& restrict, char16_t c) {
  const auto allows = [&](char16_t x) {
    bool in = false, excluding = false, any = false;
    for (size_t i = 0; i < restrict.size(); ++i) {
      char16_t from = restrict[i];
      if (from == u'^') {
        excluding = !excluding;
        // A list that starts by letting out lets everything else in.
        if (!any && excluding) in = true;
        continue;
      }
      any = true;
      const size_t n = restrict.size();
      if (from == u'\\' && i + 1 < n) from = restrict[++i];
      char16_t to = from;
      if (i + 2 < n&& restrict[i + 1] == u'-') {
        i += 2;
        to = restrict[i];
        if (to == u'\\' && i + 1 < n) to = restrict[++i];
      }
      if (x >= from && x <= to) in = !excluding;
    }
    return in;
  };
  if (allows(c)) return c;
  char16_t other = c;
  if (c >= u'a' && c <= u'z') other = static_cast<char16_t>(c - 32);
  if (c >= u'A' && c <= u'Z') other = static_cast<char16_t>(c + 32);
  if (other != c && allows(other)) return other;
  return std::nullopt;
}

void StartFieldText(AvmMachine& m, AvmObject* field, const DefineEditTextTag& edit) {
  StartFieldProperties(m, field, edit);
  if (!IsHtml(m, field)) return;
  HtmlOptions options;
  options.multiline = edit.Has(kMultiline);
  SetHtml(m, field, edit.InitialText, options);
}

void InstallTextFields(AvmMachine& m) {
  const Value ctor = m.GetOf(m.Global(), "TextField");
  const Value proto = ctor.IsObject() ? m.GetOf(ctor.o, "prototype") : Value();
  if (!proto.IsObject()) return;
  InstallAccessor(m, proto.o, "htmlText", GetHtmlText, SetHtmlText);
  InstallAccessor(m, proto.o, "styleSheet", GetStyleSheet, SetStyleSheet);
  if (Property* text = proto.o->Find(m.Key("text")); text && text->setter) {
    m.Global()->internal["textFieldTextSetter"] = Value(text->setter);
    text->setter = m.NewNative(SetText);
  }
  InstallStyleSheet(m);
  InstallTextFieldProperties(m, proto.o);
  InstallAccessor(m, proto.o, "length", GetLength, nullptr);
  m.DefineNative(proto.o, "replaceText", ReplaceText);
  m.DefineNative(proto.o, "removeTextField", RemoveTextField);
}

}  // namespace trevanne::avm1
