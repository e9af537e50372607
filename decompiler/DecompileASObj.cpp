#include "decompiler/DecompileASObj.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "actions/ActScript.h"
#include "actions/ButtonConditions.h"
#include "actions/ClipActions.h"
#include "actions/PcodeText.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/MyUtils.h"
#include "core/Preferences.h"
#include "core/ScopeGuard.h"
#include "core/StatusManager.h"
#include "decompiler/ClassText.h"
#include "decompiler/Decompile5.h"
#include "decompiler/Decompiler4.h"
#include "model/ActionTags.h"
#include "model/ButtonTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/Frame.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "timeline/DisplayList.h"

namespace trevanne {
namespace {

constexpr int32_t kFlash4StringColor = 0x7F0000;
// The component parameters of a clip are set by a handler of exactly this event word.
constexpr uint32_t kComponentParamsEvent = 512;

// Accepts a rich-text control or a string list; null and other targets are turned down before
// anything is written.
bool IsValidTarget(ScriptTextTarget* target) {
  return target && (target->AsRichText() || As<StringListTarget>(target));
}

// Passes everything on to a rich-text control and keeps a copy of the lines, for the Flash 4
// colouring, which scans the text written.
class LineCopy final : public RichTextTarget {
 public:
  // The control is held by reference and must outlive this object.
  explicit LineCopy(RichTextTarget& inner) : inner_(inner) {}
  void AddLine(const std::string& line) override {
    inner_.AddLine(line);
    Lines.push_back(line);
  }
  int64_t TextLength() const override { return inner_.TextLength(); }
  void BeginUpdate() override { inner_.BeginUpdate(); }
  void EndUpdate() override { inner_.EndUpdate(); }
  void ColorRange(int64_t start, int64_t end, int32_t color) override {
    inner_.ColorRange(start, end, color);
  }
  void PlaceCaretAtEnd(int32_t typingColor) override { inner_.PlaceCaretAtEnd(typingColor); }
  void PlaceCaretAtStart() override { inner_.PlaceCaretAtStart(); }

  std::vector<std::string> Lines;

 private:
  RichTextTarget& inner_;
};

// Depth 1 blue, 2 green, 4 red and their mixtures, 8 black again.
int32_t DepthColor(int64_t depth) {
  // The three colours sit in separate bytes, so adding them cannot carry: depth 3 gives 0xBF0000 +
  // 0x00AF00 = 0xBFAF00. Depth -1 gives 7, hence 0xBFAF9F.
  const int64_t n = depth & 7;  // depth modulo 8, also below 0
  int32_t color = 0;
  if (n & 1) color += 0xBF0000;
  if (n & 2) color += 0x00AF00;
  if (n & 4) color += 0x00009F;
  return color;
}

// Strings and parenthesis depths of the lines that begin at position start of the control.
void ColorFlash4Text(RichTextTarget& rich, int64_t start, const std::vector<std::string>& lines) {
  rich.BeginUpdate();
  // Ends the update on an exception too, so that BeginUpdate does not stay unmatched.
  const ScopeGuard endUpdate([&rich] { rich.EndUpdate(); });
  const int64_t end = rich.TextLength();
  // Black goes on first, as laying it on later would cover the string and parenthesis colours.
  if (end > start) rich.ColorRange(start, end, kBlack);
  int64_t pos = start;
  int64_t depth = 0;
  // Kept across lines: a string still open at a line's end goes on in the next, and parentheses
  // inside it are not counted.
  bool inString = false;
  int64_t stringStart = 0;
  for (const std::string& line : lines) {
    for (unsigned char c : line) {
      if ((c & 0xC0) == 0x80) continue;  // inside a character
      if (c == '"') {
        // Colours both quotes and what lies between them once the closing one is met. A string
        // that is not closed stays black.
        if (inString) rich.ColorRange(stringStart, pos + 1, kFlash4StringColor);
        stringStart = pos;
        inString = !inString;
      } else if (!inString && c == '(') {
        // The depth rises before an opening parenthesis is coloured and falls after a closing one,
        // so a pair shares its colour: "(a(b))" uses depths 1, 2, 2, 1.
        ++depth;
        rich.ColorRange(pos, pos + 1, DepthColor(depth));
      } else if (!inString && c == ')') {
        rich.ColorRange(pos, pos + 1, DepthColor(depth));
        --depth;
      }
      // Positions count UTF-16 units, not bytes: a lead byte from 0xF0 on starts a four-byte
      // character, which takes two units. A two-byte character moves pos by one, as its second
      // byte is skipped above.
      pos += c >= 0xF0 ? 2 : 1;
    }
    ++pos;  // the line break
  }
  rich.PlaceCaretAtStart();
}

// Headings may hold a key of the movie's character set.
std::string DisplayText(const std::string& text, int version) {
  // Plain ASCII is returned as it is; one byte from 0x80 on sends the whole text through the
  // conversion.
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return MovieTextToUtf8(text, version);
  }
  return text;
}

// Carries the options of one request through the walk. The target and the dictionary are borrowed,
// so both must live until the walk is over.
class Assembler {
 public:
  Assembler(ScriptTextTarget& target, bool colorize, int forceVersion, Dict* dictionary, bool pcode)
      : target_(target),
        colorize_(colorize),
        forceVersion_(forceVersion),
        dictionary_(dictionary),
        pcode_(pcode) {}

  void Object(oBaseObj& object) {
    if (As<Frame>(&object)) return FrameText(static_cast<Frame&>(object));
    if (As<Layer>(&object)) {
      const auto& entry = static_cast<const Layer&>(object);
      return PlacedInstance(entry.ClipActions, entry.VirID);
    }
    // An object of another kind, or a tag for which TagText finds no text, gives this one line
    // instead of nothing.
    if (!As<Tag>(&object) || !TagText(static_cast<Tag*>(&object))) Heading("unexpected ObjectID");
  }

  void PlacedInstance(ClipActionList* clipActions, VirKey character) {
    if (clipActions) {
      ClipActionsText(*clipActions);
      // The empty line parts the handlers from the character's own text; an empty list has only
      // its remark and gets none.
      if (clipActions->Count() > 0) Heading("");
    }
    // Without a dictionary or with key 0 the character is null, which CharacterText takes as
    // nothing to write. Its result is ignored, since a placed character without scripts is no
    // error here.
    CharacterText(dictionary_ && character ? dictionary_->FindByVirID(character) : nullptr);
  }

 private:
  // The text of a PlaceObject2 or of a character with scripts; false for other tags.
  bool TagText(Tag* tag) {
    if (auto* place = TagAs<PlaceObject2Tag>(tag, TagCode::PlaceObject2)) {
      ClipActionsText(place->ClipActions);
      return true;
    }
    return CharacterText(tag);
  }

  // Buttons and sprites; false for other characters.
  bool CharacterText(Tag* tag) {
    if (auto* button = TagAs<DefineButtonTag>(tag, TagCode::DefineButton)) {
      ButtonText(*button);
    } else if (auto* button2 = TagAs<DefineButton2Tag>(tag, TagCode::DefineButton2)) {
      Button2Text(*button2);
    } else if (auto* sprite = TagAs<DefineSpriteTag>(tag, TagCode::DefineSprite)) {
      SpriteText(*sprite);
    } else {
      return false;
    }
    return true;
  }

  template <class T>
  static T* TagAs(Tag* tag, uint16_t code) {
    // Both the tag code and the class must match, and null gives null, so callers can pass a
    // lookup's result unchecked.
    return tag && tag->TagID == code ? As<T>(tag) : nullptr;
  }

  void Heading(const std::string& text) { target_.AddLine(text); }
  void Script(tActScript& script) {
    DecompileTo(&script, &target_, colorize_, pcode_, forceVersion_);
  }
  bool ScriptStyle(tActScript& script) const {
    return script.GetSwfVersion() > 4 || forceVersion_ > 4;
  }

  void ButtonText(DefineButtonTag& button) {
    const bool style = ScriptStyle(button.Script);
    Heading(style ? "on (release) {" : "on (release)");
    Script(button.Script);
    Heading(style ? "}" : "End On");
  }

  void Button2Text(DefineButton2Tag& button) {
    for (int32_t i = 1; i <= button.Conditions.Count(); ++i) {
      ASWC* condition = button.Conditions.GetASWC(i);
      const bool style = ScriptStyle(condition->Script);
      const std::string events = pcode_ ? ButtonTransitionNames(condition->Condition, style)
                                        : ButtonEventNames(condition->Condition, style);
      Heading(DisplayText("on (" + events + ")" + (style ? " {" : ""),
                          condition->Script.GetSwfVersion()));
      Script(condition->Script);
      Heading(style ? "}" : "End On");
    }
  }

  void ClipActionsText(ClipActionList& list) {
    if (list.Count() == 0) return Heading("/* no clip actions */");
    for (int32_t i = 1; i <= list.Count(); ++i) {
      ClipAction* handler = list.GetClipAction(i);
      // The whole word is compared, not one bit: 513 would get an ordinary event heading.
      if (handler->EventFlags == kComponentParamsEvent) {
        Heading("Start Component Parameters");
        Script(handler->Script);
        Heading("End Component Parameters");
        Heading("");
        continue;
      }
      std::string keyword;
      // A statement of its own, because keyword has to be filled before the heading is put
      // together.
      const std::string events = ClipEventNames(handler->EventFlags, handler->KeyCode, keyword);
      Heading(DisplayText(keyword + " (" + events + ") {", handler->Script.GetSwfVersion()));
      Script(handler->Script);
      Heading("}");
    }
  }

  void SpriteText(DefineSpriteTag& sprite) {
    // A sprite without frames (the container of a class) has no frame 1 to head its init clips.
    bool frameOneHeading = false;
    // InitClips sets the flag when it writes the frame 1 heading, and the loop below then leaves
    // that heading out.
    InitClips(sprite, sprite.Frames.Count() > 0 ? &frameOneHeading : nullptr);
    const int32_t last = sprite.Frames.Count();
    for (int32_t n = 1; n <= last; ++n) {
      Frame* frame = sprite.Frames.GetFrame(n);
      bool headed = n == 1 && frameOneHeading;
      for (int32_t k = 1; k <= frame->Count(); ++k) {
        auto* doAction = TagAs<DoActionTag>(frame->GetTag(k), TagCode::DoAction);
        if (!doAction) continue;
        // Written at a frame's first script only, so frames without scripts have no heading and
        // several scripts in one frame share it.
        if (!headed) Heading("[ Frame " + std::to_string(n) + " ]");
        headed = true;
        Script(doAction->Script);
        if (n != last) Heading("");
      }
    }
  }

  void FrameText(Frame& frame) {
    if (DefineSpriteTag* sprite = SpriteOfFirstFrame(frame)) InitClips(*sprite, nullptr);
    for (int32_t k = 1; k <= frame.Count(); ++k) {
      auto* doAction = TagAs<DoActionTag>(frame.GetTag(k), TagCode::DoAction);
      if (!doAction) continue;
      Script(doAction->Script);
      // Looks at the position among all tags of the frame, so a script followed only by tags of
      // other kinds still gets its empty line.
      if (k != frame.Count()) Heading("");
    }
  }

  static DefineSpriteTag* SpriteOfFirstFrame(const Frame& frame) {
    // Climbs from the frame to its list and from there to the owner. A frame whose owner is not a
    // sprite gives null, as does any frame but the first.
    const oBaseObj* list = frame.Parent;
    if (!list || !As<FrameList>(list) || !list->Parent) return nullptr;
    auto* sprite = TagAs<DefineSpriteTag>(As<Tag>(list->Parent), TagCode::DefineSprite);
    return sprite && frame.FrameNo() == 1 ? sprite : nullptr;
  }

  // The sprite's init clips, numbered by their place among all init clips of its dictionary.
  // frameOneHeading: for the sprite's own text, where "[ Frame 1 ]" comes first, once.
  void InitClips(DefineSpriteTag& sprite, bool* frameOneHeading) {
    if (sprite.VirID == 0 || !sprite.HasInitClip()) return;
    int32_t number = 0;
    for (oBaseObj* obj : sprite.TagDict->SpeTags().Items()) {
      auto* initClip = TagAs<InitClipTag>(static_cast<Tag*>(obj), TagCode::InitClip);
      if (!initClip) continue;
      // Counted before the sprite is compared, so numbers can have gaps: with init clips for
      // sprites 7, 9 and 7, sprite 7 shows numbers 1 and 3.
      ++number;
      if (initClip->RelatedVirID != sprite.VirID) continue;
      if (frameOneHeading && !*frameOneHeading) {
        Heading("[ Frame 1 ]");
        *frameOneHeading = true;
      }
      InitClip(initClip->Script, number);
    }
  }

  // The init clip, or the class it compiles from when it is one and classes are wanted.
  void InitClip(tActScript& script, int32_t number) {
    std::vector<std::string> plain;
    if (!pcode_ && Prefs().ShowClasses && ScriptStyle(script)) {
      StringListTarget text;
      // The class builder gets uncoloured Flash 5 lines. ScriptStyle has made sure that the
      // script's or the forced version is above 4, so the minimum of 5 does not change which
      // version applies.
      DecompileTo(&script, &text, false, false, std::max(forceVersion_, 5));
      const std::vector<std::string> lines = ClassFromInitClip(text.Lines, Prefs().IndentSize);
      for (const std::string& line : lines) Heading(line);
      if (!lines.empty()) return;
      // No class came out, so the text is kept for the #initclip form below.
      plain = std::move(text.Lines);
    }
    Heading(IndentText(1) + "#initclip " + std::to_string(number));
    // Plain text is written once, not decompiled again.
    if (!colorize_ && !plain.empty()) {
      for (const std::string& line : plain) Heading(line);
    } else {
      // Coloured output has to be generated again, because the kept lines were written without
      // colours.
      Script(script);
    }
    Heading(IndentText(1) + "#endinitclip");
  }

  ScriptTextTarget& target_;
  const bool colorize_;
  const int forceVersion_;
  Dict* const dictionary_;
  const bool pcode_;
};

}  // namespace

void DecompileTo(tActScript* script, ScriptTextTarget* target, bool colorize, bool pcode,
                 int forceVersion) {
  if (!script || !IsValidTarget(target)) return Warning("DecompileTo:invalid parameters");
  int version = script->GetSwfVersion();
  bool forced = false;
  // Forcing only raises: a version 6 script with 5 forced stays at 6 and does not count as forced.
  if (forceVersion > version) {
    version = forceVersion;
    forced = true;
  }
  const bool flash4 = !pcode && version >= 1 && version <= 4;
  RichTextTarget* rich = target->AsRichText();
  const bool coloring = colorize && rich;
  std::optional<LineCopy> copy;
  // The copy exists exactly when Flash 4 text is to be coloured, which is the one case that reads
  // it below.
  if (coloring && flash4) copy.emplace(*rich);
  // Taken before the first line is written, since the control may already hold headings and
  // earlier scripts that must keep their colours.
  const int64_t start = rich ? rich->TextLength() : 0;
  MyText writer(copy ? *copy : *target, colorize);
  {
    // What a generator left in its line is shown on every way out.
    const ScopeGuard flush([&writer] {
      // The guard may run while another exception is on its way out, and a second one leaving it
      // would end the program. Errors in the flush are therefore dropped.
      try {
        writer.Flush();
      } catch (...) {
      }
    });
    if (pcode) {
      PcodeListing(*script, writer);
    } else if (flash4) {
      DecompileFlash4(*script, writer);
    } else {
      DecompileFlash5(*script, writer, forced);
    }
  }
  // Colouring waits until the block above has closed: its guard flushes the last line, which would
  // otherwise be missing from the text length and the copied lines.
  if (!coloring) return;
  // Each generator's text gets its own colouring: the Flash 4 text has no runs of its own.
  BusyScope busy("Colorizing");
  if (flash4) {
    ColorFlash4Text(*rich, start, copy->Lines);
  } else {
    writer.ApplyColors();
  }
}

void DecompileASObj(oBaseObj* object, ScriptTextTarget* target, bool colorize, int /*limit*/,
                    int forceVersion, Dict* dictionary, bool pcode) {
  if (!object || !IsValidTarget(target)) return;
  Assembler(*target, colorize, forceVersion, dictionary, pcode).Object(*object);
}

void DecompilePlacedInstance(ClipActionList* clipActions, VirKey character,
                             ScriptTextTarget* target, bool colorize, int forceVersion,
                             Dict* dictionary, bool pcode) {
  // Only the target is required: null clipActions or character 0 just leaves that part of the text
  // out.
  if (!IsValidTarget(target)) return;
  Assembler(*target, colorize, forceVersion, dictionary, pcode)
      .PlacedInstance(clipActions, character);
}

}  // namespace trevanne
