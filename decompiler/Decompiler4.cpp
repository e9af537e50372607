/*
 * Rewrites an action script in Flash 4 wording by running its actions on a simulated stack that
 * holds text instead of values. A pre-pass first marks which jumps form if, else and loop blocks
 * and which actions need a label. The main pass then takes the actions in order, pops operands as
 * text, and either pushes the resulting expression or writes a statement line. The marks steer
 * both the wording and the indent, so the pre-pass has to finish before the first line is written.
 * At the end an open tell-target block is closed and operands still on the stack are listed.
 */
#include "decompiler/Decompiler4.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/MyUtils.h"

namespace trevanne {
namespace {

// Action codes that only this decompiler names.
namespace Code {
inline constexpr uint16_t NextFrame = 0x04, PrevFrame = 0x05, Play = 0x06, ToggleQuality = 0x08,
                          StopSounds = 0x09, Add = 0x0A, Subtract = 0x0B, Multiply = 0x0C,
                          Divide = 0x0D, Equals = 0x0E, Less = 0x0F, And = 0x10, Or = 0x11,
                          Not = 0x12, StringEquals = 0x13, StringLength = 0x14,
                          StringExtract = 0x15, Pop = 0x17, ToInteger = 0x18, GetVariable = 0x1C,
                          SetVariable = 0x1D, SetTarget2 = 0x20, StringAdd = 0x21,
                          GetProperty = 0x22, SetProperty = 0x23, CloneSprite = 0x24,
                          RemoveSprite = 0x25, Trace = 0x26, StartDrag = 0x27, EndDrag = 0x28,
                          StringLess = 0x29, Random = 0x30, MBStringLength = 0x31,
                          CharToAscii = 0x32, AsciiToChar = 0x33, GetTimer = 0x34,
                          MBStringExtract = 0x35, MBCharToAscii = 0x36, MBAsciiToChar = 0x37;
}  // namespace Code

// A text fragment that grows at both ends without moving what it holds (the front part is
// kept reversed), so that operators nested thousands of levels deep cost what their own text
// costs instead of copying the whole operand at every level.
class Fragment {
 public:
  Fragment() = default;
  explicit Fragment(std::string_view text) : back_(text) {}

  // Characters skipped at the start of back_ still occupy it, so they are subtracted. This assumes
  // skip_ never exceeds back_.size(), which holds as long as callers drop no more than Size().
  size_t Size() const { return front_.size() + back_.size() - skip_; }
  char At(size_t i) const {
    // The first logical character is the last one of front_. With front_ "ba" and back_ "xcd" at
    // skip_ 1 the text is "abcd": At(0) reads front_[1], At(2) reads back_[1].
    return i < front_.size() ? front_[front_.size() - 1 - i] : back_[skip_ + i - front_.size()];
  }
  bool StartsWith(std::string_view s) const {
    if (s.size() > Size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      if (At(i) != s[i]) return false;
    }
    return true;
  }
  bool EndsWith(std::string_view s) const {
    if (s.size() > Size()) return false;
    const size_t from = Size() - s.size();
    for (size_t i = 0; i < s.size(); ++i) {
      if (At(from + i) != s[i]) return false;
    }
    return true;
  }
  bool Is(std::string_view s) const { return Size() == s.size() && StartsWith(s); }
  // Longer than 2 characters, first and last as given.
  bool IsWrapped(char first, char last) const {
    return Size() > 2 && At(0) == first && At(Size() - 1) == last;
  }

  Fragment& Prepend(std::string_view s) {
    front_.append(s.rbegin(), s.rend());
    return *this;
  }
  Fragment& Append(std::string_view s) {
    back_.append(s);
    return *this;
  }
  // n is at most Size().
  void DropFront(size_t n) {
    // The reversed front part gives up its first characters by pop_back. Once it is empty, the
    // remaining n is only added to skip_, so back_ is not shifted.
    for (; n > 0 && !front_.empty(); --n) front_.pop_back();
    skip_ += n;
  }
  void DropBack(size_t n) {
    for (; n > 0; --n) {
      // Tested on every round because the back part can run out in the middle of a drop. Moving
      // front_ over turns it the right way round, and skip_ must return to 0 since the old back_
      // is gone.
      if (back_.size() == skip_) {  // only the front part is left: it becomes the back part
        back_.assign(front_.rbegin(), front_.rend());
        front_.clear();
        skip_ = 0;
      }
      back_.pop_back();
    }
  }
  std::string Text() const {
    std::string text;
    text.reserve(Size());
    text.append(front_.rbegin(), front_.rend());
    text.append(back_, skip_, std::string::npos);
    return text;
  }

 private:
  std::string front_;  // reversed
  std::string back_;
  size_t skip_ = 0;  // characters of back_ dropped from the front
};

// a + middle + b; the shorter operand is the one copied.
Fragment Joined(Fragment a, std::string_view middle, Fragment b) {
  // Deep nesting usually joins one long operand with a short one. Growing the long one in place,
  // at whichever end is needed, keeps a chain of operators from recopying all earlier text.
  if (a.Size() >= b.Size()) {
    a.Append(middle).Append(b.Text());
    return a;
  }
  b.Prepend(middle).Prepend(a.Text());
  return b;
}

Fragment Wrapped(std::string_view before, Fragment f, std::string_view after) {
  f.Prepend(before).Append(after);
  return f;
}

// Takes off one outer pair of parentheses, the pair that Operator puts round its result, where the
// surrounding wording supplies its own. "(a + b)" becomes "a + b"; "()" stays, since IsWrapped
// wants more than 2 characters.
Fragment Strip(Fragment f) {
  if (f.IsWrapped('(', ')')) {
    f.DropFront(1);
    f.DropBack(1);
  }
  return f;
}

// An If action jumps over its block when the condition holds, so the block's heading needs the
// opposite. "not (a = b)", as the Not function writes it, loses 4 characters and gives "(a = b)";
// "(a < 5)" becomes "not(a < 5)".
Fragment Negate(Fragment f) {
  if (f.StartsWith("not ")) {
    f.DropFront(4);
    return f;
  }
  return Wrapped("not(", Strip(std::move(f)), ")");
}

// A variable's name from the fragment that names it: a literal gives the bare name.
Fragment NameOf(Fragment f) {
  if (f.IsWrapped('"', '"')) {
    f.DropFront(1);
    f.DropBack(1);
    return f;
  }
  return Wrapped("Eval(", Strip(std::move(f)), ")");
}

// Limit on the depth of both the operand stack and the block stack.
constexpr int64_t kStackSize = 2048;

// The simulated action stack. Popping an empty stack still lowers the depth, so that the
// pushes that follow first bring it back up, as the authoring tool's players count.
class StrStack {
 public:
  void Push(Fragment s) {
    if (depth_ >= kStackSize) CriticalError("StrStack.Push: Stack Full");
    ++depth_;
    // A push that only repays earlier underflow is not stored. After one Pop on an empty stack the
    // depth is -1, so the next push raises it to 0 and its text is lost; the one after that lands
    // in slot 0.
    if (depth_ < 1) return;
    if (static_cast<int64_t>(items_.size()) < depth_) items_.resize(static_cast<size_t>(depth_));
    items_[static_cast<size_t>(depth_ - 1)] = std::move(s);
  }
  Fragment Pop() {
    if (depth_ < 1) {
      Warning("StrStack.Pop:Stack empty");
      --depth_;
      return Fragment("?POP?");
    }
    // The slot stays allocated with a moved-from fragment in it. That is harmless because a slot
    // is read only after a Push at that depth has overwritten it.
    return std::move(items_[static_cast<size_t>(--depth_)]);
  }
  // Can be negative after underflow, so callers compare with <= 0 or > 0 rather than testing for
  // zero.
  int64_t Depth() const { return depth_; }

 private:
  std::vector<Fragment> items_;
  int64_t depth_ = 0;
};

// The kinds of the open blocks.
class LongStack {
 public:
  void Push(int32_t value) {
    if (depth_ >= kStackSize) CriticalError("LongStack.Push: Stack Full");
    ++depth_;
    if (depth_ < 1) return;
    if (static_cast<int64_t>(items_.size()) < depth_) items_.resize(static_cast<size_t>(depth_));
    items_[static_cast<size_t>(depth_ - 1)] = value;
  }
  int32_t Pop() {
    if (depth_ < 1) {
      Warning("LongStack.Pop:Stack empty");
      --depth_;
      // Zero is none of the block kinds, so AfterAction falls to its default case and writes a
      // plain "End".
      return 0;
    }
    return items_[static_cast<size_t>(--depth_)];
  }

 private:
  std::vector<int32_t> items_;
  int64_t depth_ = 0;
};

// Block kinds on the block stack.
enum : int32_t { kIfBlock = 4, kLoopBlock = 16, kFrameLoadedBlock = 128 };

// Marks of the pre-pass.
enum : uint8_t {
  // The marks are separate bits because one action can carry several, such as a Jump that starts
  // an else part and is also a jump target. They have to fit the uint8_t elements of flags_.
  kGotoAndPlay = 1,
  kPlayConsumed = 2,
  kOpensIf = 4,
  kElse = 8,
  kOpensLoop = 16,
  kEndsBlocks = 32,
  kNeedsLabel = 64,
};

// By property number: the name GetProperty shows, and the one SetProperty shows.
struct PropertyNames {
  const char* get;
  const char* set;
};
constexpr PropertyNames kProperties[] = {
    {"_x", "X Position"},
    {"_y", "Y Position"},
    {"_xscale", "X Scale"},
    {"_yscale", "Y Scale"},
    {"_currentframe", "Current Frame"},
    {"_totalframes", "Total Frames"},
    {"_alpha", "Alpha"},
    {"_visible", "Visibility"},
    {"_width", "Width"},
    {"_height", "Height"},
    {"_rotation", "Rotation"},
    {"_target", "Target Path"},
    {"_framesloaded", "Frames Loaded"},
    {"_name", "Name"},
    {"_droptarget", "Drag action's droplocation"},
    {"_url", "URL"},
    {"_highquality", "High quality"},
    {"_focusrect", "Show focus rectangle"},
    {"_soundbuftime", "Sound buffer time"},
};
// Must equal the number of rows in kProperties, since PropertyName uses it as the bound before
// indexing the table.
constexpr int kPropertyCount = 19;
// From this index on, starting with _highquality, SetProperty treats a property as belonging to
// the whole movie and leaves out an empty target.
constexpr int kFirstGlobalProperty = 16;

// The number of a property fragment; false when it is no integer.
bool PropertyNumber(const Fragment& f, int64_t& number) {
  // Eleven characters, a sign and ten digits, is far inside the range of int64_t, so std::stoll
  // below cannot throw for overflow. A longer run of digits counts as no number.
  if (f.Size() == 0 || f.Size() > 11) return false;
  const std::string text = f.Text();
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  number = std::stoll(text);
  return true;
}

Fragment PropertyName(Fragment f, bool forSet) {
  int64_t n = 0;
  // A property given by an expression has no number to look up, so its text is shown unchanged. A
  // number outside the table keeps its digits behind a prefix that marks it as unknown.
  if (!PropertyNumber(f, n)) return f;
  if (n >= 0 && n < kPropertyCount)
    return Fragment(forSet ? kProperties[n].set : kProperties[n].get);
  return Wrapped(forSet ? "Unknown Propery " : "_unknown propery ", std::move(f), "");
}

// Texts of the actions that one table says all about.
struct CodeText {
  uint16_t code;
  const char* text;
};

// The tables are searched by action code, so the order of rows has no effect. A code belongs in
// only one table, as Action stops at the first that knows it.
constexpr CodeText kPlainStatements[] = {
    {Code::NextFrame, "Go to Next Frame"},
    {Code::PrevFrame, "Go to Previous Frame"},
    {ActCode::Stop, "Stop"},
    {Code::ToggleQuality, "Toggle High Quality"},
    {Code::StopSounds, "Stop All Sounds"},
    {Code::EndDrag, "Stop Drag"},
};
// Statements of one operand, before it.
constexpr CodeText kOperandStatements[] = {
    {Code::RemoveSprite, "Remove Movie Clip ("},
    {Code::Trace, "Trace("},
    {ActCode::Call, "Call ("},
};
// The texts carry their own spaces because Operator joins the operands with nothing else between
// them.
constexpr CodeText kOperators[] = {
    {Code::Add, " + "},       {Code::Subtract, " - "},    {Code::Multiply, " * "},
    {Code::Divide, " / "},    {Code::Equals, " = "},      {Code::Less, " < "},
    {Code::And, " and "},     {Code::Or, " or "},         {Code::StringEquals, " eq "},
    {Code::StringAdd, " & "}, {Code::StringLess, " lt "},
};
// Functions of one operand, before it.
constexpr CodeText kFunctions[] = {
    {Code::Not, "not ("},
    {Code::StringLength, "Length ("},
    {Code::ToInteger, "Int ("},
    {Code::Random, "Random ("},
    {Code::MBStringLength, "MBLength ("},
    {Code::CharToAscii, "Ord ("},
    {Code::AsciiToChar, "Chr ("},
    {Code::MBCharToAscii, "MBOrd ("},
    {Code::MBAsciiToChar, "MBChr ("},
};

template <size_t N>
const char* TextOf(const CodeText (&table)[N], uint16_t code) {
  for (const CodeText& entry : table) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

// A literal as the Flash 4 tool writes it: numbers bare, strings quoted.
std::string LiteralText(const std::string& text) {
  // An empty string is not a number, so it comes out as a pair of quotes. SetTarget2, SetProperty
  // and GetURL2 compare with exactly that text to recognise an empty target or URL.
  return ParsesAsDecimalNumber(text) ? text : "\"" + text + "\"";
}

std::string PushValueText(const PushData& value) {
  switch (value.ValueType) {
    case PushType::String:
      return LiteralText(value.PlainText());
    case PushType::Constant8:
    case PushType::Constant16:
      return LiteralText(static_cast<const PushConstant&>(value).Entry());
    case PushType::Float:
    case PushType::Null:
    case PushType::Undefined:
    case PushType::Boolean:
    case PushType::Double:
    case PushType::Integer:
      return value.PlainText();
    default:
      return "!UNKNOWN DATA TYPE!";
  }
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and pass the
    // comparison without the cast.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

class Flash4Decompiler {
 public:
  Flash4Decompiler(tActScript& script, MyText& out)
      : script_(script),
        out_(out),
        count_(script.Count()),
        version_(script.GetSwfVersion()),
        flags_(static_cast<size_t>(count_) + 1, 0),
        ends_(static_cast<size_t>(count_) + 1, 0) {}

  void Run() {
    PrePass();
    if (count_ == 0) Line("*** WARNING: no actions exist ****");
    for (int32_t n = 1; n <= count_; ++n) {
      // The label goes through Write, not Line, so it stands without indent before the action that
      // is jumped to.
      if (flags_[n] & kNeedsLabel) Write("@" + std::to_string(n) + ":");
      Action(n);
      // Has to follow Action, which pushes the block's kind and writes its heading at the old
      // indent. Only then may the level rise or the block be closed.
      AfterAction(n);
    }
    Finish();
  }

 private:
  Act* ActAt(int32_t n) const { return script_.GetAct(n); }
  int32_t TargetOf(int32_t n) const { return script_.IndexOf(ActAt(n)->GetLink()); }
  // Actions are numbered from 1, so slot 0 of flags_ and ends_ stands for no action.
  uint8_t Flags(int32_t n) const { return flags_[static_cast<size_t>(n)]; }

  // A block ends after action k - 1.
  void EndAt(int32_t k) {
    // Targets that leave no action before them, or lie beyond the last action, record no end.
    if (k - 1 < 1 || k - 1 > count_) return;
    flags_[k - 1] |= kEndsBlocks;
    // Several blocks can end at the same place, which one flag bit could not express. Two nested
    // Ifs with target 9 give ends_[8] the value 2, and AfterAction then closes two blocks.
    ++ends_[k - 1];
  }

  void PrePass() {
    for (int32_t j = 1; j <= count_; ++j) {
      switch (ActAt(j)->ActionID) {
        case ActCode::GotoFrame:
        case ActCode::GotoLabel:
          // A goto directly followed by Play is shown as one "Go to and Play" line. The Play is
          // marked as consumed so that Action does not print it again.
          if (j < count_ && ActAt(j + 1)->ActionID == Code::Play) {
            flags_[j] |= kGotoAndPlay;
            flags_[j + 1] |= kPlayConsumed;
          }
          break;
        case ActCode::WaitForFrame:
        case ActCode::WaitForFrame2: {
          flags_[j] |= kOpensIf;
          const int32_t t = TargetOf(j);
          if (t > 1) EndAt(t);
          break;
        }
        case ActCode::Jump: {
          const int32_t t = TargetOf(j);
          // A Jump marked by an earlier If as its else or loop end is expressed by the block
          // wording and needs no label. One forward pass is enough for this, because MarkIf only
          // marks actions at or after the If.
          if (t >= 1 && !(flags_[j] & (kEndsBlocks | kElse))) flags_[t] |= kNeedsLabel;
          break;
        }
        case ActCode::If:
          MarkIf(j);
          break;
        default:
          break;
      }
    }
  }

  // A forward If opens a block up to its target; a Jump right before the target makes it an
  // if-else (forward past the target) or a loop (back to the If or before it).
  void MarkIf(int32_t j) {
    const int32_t t = TargetOf(j);
    // A target that is missing (0) or not ahead of the If cannot open a block, so it gets no mark
    // and If later writes the "jump to @" form.
    if (t <= j) return;
    const int32_t v = ActAt(t - 1)->ActionID == ActCode::Jump ? TargetOf(t - 1) : 0;
    // Take an If at 3 with target 8. A Jump at 7 to 12 makes action 7 the Else and ends the block
    // after 11; a Jump at 7 to 2 makes a loop ending after 7; with no Jump at 7 it is a plain if
    // ending after 7.
    if (v != 0 && t < v) {
      flags_[j] |= kOpensIf;
      flags_[t - 1] |= kElse;
      EndAt(v);
    } else if (v != 0 && v <= j) {
      flags_[j] |= kOpensLoop;
      EndAt(t);
    } else {
      flags_[j] |= kOpensIf;
      EndAt(t);
    }
  }

  void Action(int32_t n) {
    Act* act = ActAt(n);
    switch (act->ActionID) {
      case ActCode::End:
      case ActCode::ConstantPool:  // the pool's entries show where they are pushed
        return;
      case Code::Play:
        if (!(Flags(n) & kPlayConsumed)) Line("Play");
        return;
      case Code::Pop:
        strings_.Pop();
        return;
      case Code::GetTimer:
        return strings_.Push(Fragment("GetTimer"));
      case Code::GetVariable:
        return strings_.Push(NameOf(strings_.Pop()));
      default:
        if (const char* text = TextOf(kPlainStatements, act->ActionID)) return Line(text);
        // Each of these returns false without touching the stack when it does not know the code,
        // so they can be tried in turn. The first to return true has already popped its operands.
        if (Operator(act->ActionID) || Function(act->ActionID) || Statement(act->ActionID) ||
            Modelled(*act, n))
          return;
        Line("* UNKNOWN * Code = " + HexDigits(act->ActionID & 0xFF, 2));
    }
  }

  bool Operator(uint16_t code) {
    const char* op = TextOf(kOperators, code);
    if (!op) return false;
    // The right operand was pushed last and comes off first. Pushing 7, then 2, then Subtract
    // gives "(7 - 2)".
    Fragment b = strings_.Pop();
    Fragment a = strings_.Pop();
    if (code == Code::Subtract && a.Is("0")) a = Fragment();  // a negation: "( - b)"
    // Every result gets parentheses, so nested expressions keep their grouping without any
    // precedence rules. Strip removes the outer pair later where it is not wanted.
    strings_.Push(Wrapped("(", Joined(std::move(a), op, std::move(b)), ")"));
    return true;
  }

  bool Function(uint16_t code) {
    switch (code) {
      case Code::StringExtract:
        return Substring("Substring (");
      case Code::MBStringExtract:
        return Substring("MBSubstring (");
      case Code::GetProperty:
        return GetProperty();
      default:
        break;
    }
    const char* name = TextOf(kFunctions, code);
    if (!name) return false;
    strings_.Push(Wrapped(name, Strip(strings_.Pop()), ")"));
    return true;
  }

  bool Substring(const char* name) {
    // Operands come off in reverse: count, index, text. They are written in the order they were
    // pushed.
    Fragment count = Strip(strings_.Pop());
    Fragment index = Strip(strings_.Pop());
    Fragment text = Strip(strings_.Pop());
    Fragment args = Joined(Joined(std::move(text), ", ", std::move(index)), ", ", std::move(count));
    strings_.Push(Wrapped(name, std::move(args), ")"));
    return true;
  }

  bool GetProperty() {
    Fragment property = PropertyName(strings_.Pop(), false);
    Fragment target = Strip(strings_.Pop());
    strings_.Push(
        Wrapped("GetProperty ( ", Joined(std::move(target), ",", std::move(property)), " )"));
    return true;
  }

  // Statements that only take operands from the stack.
  bool Statement(uint16_t code) {
    if (const char* text = TextOf(kOperandStatements, code)) {
      Line(text + Strip(strings_.Pop()).Text() + ")");
      return true;
    }
    switch (code) {
      case Code::SetVariable: {
        // The value lies above the name, so it is popped in a statement of its own. Within one
        // expression the order of the two pops would not be guaranteed.
        const std::string value = Strip(strings_.Pop()).Text();
        Line("Set Variable: " + Strip(strings_.Pop()).Text() + " = " + value);
        return true;
      }
      case Code::SetProperty:
        SetProperty();
        return true;
      case Code::CloneSprite:
        CloneSprite();
        return true;
      case Code::StartDrag:
        StartDrag();
        return true;
      case Code::SetTarget2: {
        const std::string target = Strip(strings_.Pop()).Text();
        TellTarget("Begin Tell Target (" + target + ")", target != "\"\"");
        return true;
      }
      default:
        return false;
    }
  }

  void SetProperty() {
    const std::string value = Strip(strings_.Pop()).Text();
    Fragment property = strings_.Pop();
    Fragment target = strings_.Pop();
    int64_t number = -1;
    // Worked out before property is moved into PropertyName below. With number 16 and an empty
    // target the line reads "Set Property (High quality) = ..."; with number 0 the target is
    // always shown.
    const bool global = PropertyNumber(property, number) && number >= kFirstGlobalProperty &&
                        number < kPropertyCount;
    const std::string name = PropertyName(std::move(property), true).Text();
    const std::string targetPart =
        global && target.Is("\"\"") ? "" : Strip(std::move(target)).Text() + ", ";
    Line("Set Property (" + targetPart + name + ") = " + value);
  }

  void CloneSprite() {
    // The three pops must stay separate statements in this order: depth is on top, then target,
    // then source.
    const std::string depth = strings_.Pop().Text();
    const std::string target = strings_.Pop().Text();
    const std::string source = strings_.Pop().Text();
    std::string text = "Duplicate Movie Clip (" + source + ", " + target + ", " + depth + ")";
    static const std::string bias = "+ 16384)";
    if (text.ends_with(bias)) text.replace(text.size() - bias.size(), bias.size(), ")");
    Line(text);
  }

  void StartDrag() {
    std::string text = "Start Drag (" + strings_.Pop().Text();
    const Fragment lock = strings_.Pop();
    const Fragment constrain = strings_.Pop();
    // A literal 0 means no rectangle was pushed. A literal 1 is shown without remark, while any
    // other text is known only when the movie runs and is shown as a condition.
    if (!constrain.Is("0")) {
      text += ", ";
      if (!constrain.Is("1")) text += "[if " + constrain.Text() + "] ";
      // With fewer than four operands left, nothing is popped and placeholders are written
      // instead, so the stack does not underflow here.
      if (strings_.Depth() < 4) {
        text += "L=POP?,T=POP?,R=POP?,B=POP?";
      } else {
        const std::string b = strings_.Pop().Text();
        const std::string r = strings_.Pop().Text();
        const std::string t = strings_.Pop().Text();
        const std::string l = strings_.Pop().Text();
        text += "L=" + l + ",T=" + t + ",R=" + r + ",B=" + b;
      }
    }
    if (!lock.Is("0")) {
      text += ", ";
      if (!lock.Is("1")) text += "[if " + lock.Text() + "]";
      text += "lockcenter";
    }
    Line(text + ")");
  }

  // The actions with fields of their own; false for an action without its modelled type.
  bool Modelled(Act& act, int32_t n) {
    const char* go = Flags(n) & kGotoAndPlay ? "Go to and Play (" : "Go to and Stop (";
    if (auto* frame = ActAs<GotoFrameAct>(&act, ActCode::GotoFrame)) {
      // The action stores frames counted from 0, while the text counts from 1: a stored 4 shows as
      // 5. WaitForFrame below does the same.
      Line(go + std::to_string(frame->Frame + 1) + ")");
    } else if (auto* label = ActAs<GotoLabelAct>(&act, ActCode::GotoLabel)) {
      Line(go + ("\"" + label->Label + "\")"));
    } else if (auto* frame2 = ActAs<GotoFrame2Act>(&act, ActCode::GotoFrame2)) {
      const char* go2 = (frame2->Play & 1) ? "Go to and Play (" : "Go to and Stop (";
      Line(go2 + Strip(strings_.Pop()).Text() + ")");
    } else if (auto* url = ActAs<GetURLAct>(&act, ActCode::GetURL)) {
      Line(GetURLText(url->URL, url->Target));
    } else if (auto* url2 = ActAs<GetURL2Act>(&act, ActCode::GetURL2)) {
      Line(GetURL2Text(url2->Method));
    } else if (auto* wait = ActAs<WaitForFrameAct>(&act, ActCode::WaitForFrame)) {
      Line("If Frame Is Loaded (" + std::to_string(wait->Frame + 1) + ")");
      // The kind goes on the block stack here, while the indent rises in AfterAction through the
      // kOpensIf mark the pre-pass set.
      blocks_.Push(kFrameLoadedBlock);
    } else if (ActAs<WaitForFrame2Act>(&act, ActCode::WaitForFrame2)) {
      Line("If Frame Is Loaded (" + Strip(strings_.Pop()).Text() + ")");
      blocks_.Push(kFrameLoadedBlock);
    } else if (auto* target = ActAs<SetTargetAct>(&act, ActCode::SetTarget)) {
      TellTarget("Begin Tell Target (\"" + target->Target + "\")", !target->Target.empty());
    } else if (auto* push = ActAs<PushAct>(&act, ActCode::Push)) {
      // Values are numbered from 1 and pushed in stored order, so the last one ends on top.
      for (int32_t i = 1; i <= push->Values.Count(); ++i)
        strings_.Push(Fragment(PushValueText(*push->Value(i))));
    } else if (ActAs<JumpAct>(&act, ActCode::Jump)) {
      // The same test as in the pre-pass, so a "Jump to" line appears only where the target was
      // given a label.
      if (!(Flags(n) & (kEndsBlocks | kElse))) Line("Jump to @" + std::to_string(TargetOf(n)));
    } else if (ActAs<JumpAct>(&act, ActCode::If)) {
      If(n);
    } else {
      return false;
    }
    return true;
  }

  static std::string GetURLText(const std::string& url, const std::string& target) {
    // The prefix is 10 characters long, which is what substr(10) cuts off: "FSCommand:quit" gives
    // FS Command ("quit", ...).
    if (url.starts_with("FSCommand:"))
      return "FS Command (\"" + url.substr(10) + "\", \"" + target + "\")";
    if (target.starts_with("_level")) {
      return url.empty() ? "Unload Movie(" + target + ")"
                         : "Load Movie(\"" + url + "\", " + target + ")";
    }
    return "Get URL (\"" + url + "\"" + (target.empty() ? "" : ", window=\"" + target + "\"") + ")";
  }

  std::string GetURL2Text(uint8_t flags) {
    const char* method = (flags & 3) == 1 ? "GET" : (flags & 3) == 2 ? "POST" : "";
    const std::string target = Strip(strings_.Pop()).Text();
    const std::string url = Strip(strings_.Pop()).Text();
    static const std::string fsCommand = "\"FSCommand:\" & ";
    // A computed command was joined by the string operator and stripped of its parentheses, so it
    // begins with the quoted prefix and " & ". The rest is the command expression: "FSCommand:" &
    // x is shown as x.
    if (url.starts_with(fsCommand))
      return "FS Command (" + url.substr(fsCommand.size()) + ", " + target + ")";
    const std::string vars = *method ? std::string(", vars=") + method : "";
    const std::string arguments = url + (target == "\"\"" ? "" : ", " + target) + vars;
    // Tested before the movie forms, so a variables request aimed at a level is still written as
    // Load Variables.
    if (flags & 0x80) return "Load Variables(" + arguments + ")";
    if (target.starts_with("\"_level\" & ") || (flags & 0x40))
      return url != "\"\"" ? "Load Movie(" + arguments + ")" : "Unload Movie(" + target + ")";
    return "Get URL (" + url + (target == "\"\"" ? "" : ", window=" + target) + vars + ")";
  }

  void If(int32_t n) {
    // Popped before the form is chosen, as all three forms use up the condition. Only the block
    // forms negate it; the jump form states it as it is.
    Fragment condition = strings_.Pop();
    if (Flags(n) & kOpensIf) {
      Line("If " + Negate(std::move(condition)).Text());
      blocks_.Push(kIfBlock);
    } else if (Flags(n) & kOpensLoop) {
      Line("Loop While " + Negate(std::move(condition)).Text());
      blocks_.Push(kLoopBlock);
    } else {
      const int32_t t = TargetOf(n);
      Line("If " + condition.Text() + " jump to @" + (t ? std::to_string(t) : " ?"));
    }
  }

  // A tell-target block lasts up to the next SetTarget; one to an empty target only ends it.
  void TellTarget(const std::string& begin, bool named) {
    const bool wasOpen = tellTargetOpen_;
    if (wasOpen) {
      --level_;
      Line("End Tell Target");
      tellTargetOpen_ = false;
    }
    // An empty target after an open block has done its work by closing it. With no block open it
    // is still written, and opens one.
    if (wasOpen && !named) return;
    Line(begin);
    ++level_;
    tellTargetOpen_ = true;
  }

  void AfterAction(int32_t n) {
    const uint8_t flags = Flags(n);
    // Else belongs to the level of its If, one less than the body. level_ itself stays as it is,
    // since the else part is indented like the part before it.
    if (flags & kElse) Write(IndentText(level_ - 1) + "Else");
    // The level rises before any ends are handled, so an If whose target is the very next action
    // opens and closes correctly on the same action.
    if (flags & kOpensIf) ++level_;
    if (flags & kOpensLoop) ++level_;
    if (!(flags & kEndsBlocks)) return;
    for (int32_t k = 0; k < ends_[n]; ++k) {
      --level_;
      switch (blocks_.Pop()) {
        case kIfBlock:
          Line("End If");
          break;
        case kLoopBlock:
          Line("End Loop");
          break;
        case kFrameLoadedBlock:
          Line("End Frame Loaded");
          break;
        default:
          Line("End");
          break;
      }
    }
  }

  void Finish() {
    if (tellTargetOpen_) {
      --level_;
      Line("End Tell Target ");
    }
    // Underflow can leave the depth at zero or below, and then there is nothing to list. Otherwise
    // leftovers are written from the top of the stack down.
    if (strings_.Depth() <= 0) return;
    Write("");
    Line("*** WARNING:stack not empty ***");
    while (strings_.Depth() > 0) Line(strings_.Pop().Text());
  }

  void Line(const std::string& text) { Write(IndentText(level_) + text); }

  // Lines hold the movie's strings, shown decoded.
  void Write(const std::string& text) {
    // Conversion works on the finished line, because quoted strings and names from the movie may
    // hold bytes in the encoding of its version. Pure ASCII lines skip it.
    out_.WriteLine(IsAscii(text) ? text : MovieTextToUtf8(text, version_),
                   ScriptColors().TextColor);
  }

  tActScript& script_;
  MyText& out_;
  // count_ has to stay declared before flags_ and ends_: members are initialised in declaration
  // order, and both vectors take their size from it.
  const int32_t count_;
  const int version_;
  std::vector<uint8_t> flags_;  // by action number
  std::vector<int32_t> ends_;   // blocks that end after the action
  StrStack strings_;
  LongStack blocks_;
  int level_ = 1;
  bool tellTargetOpen_ = false;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

}  // namespace

// Accepts an optional sign, digits with an optional point, and an optional exponent, and the whole
// text must be used up. "-1.5e3", "5." and ".5" pass; "", ".", "1e", " 5" and "0x10" fail.
bool ParsesAsDecimalNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t intStart = i;
  i = SkipDigits(text, i);
  size_t digits = i - intStart;
  if (i < text.size() && text[i] == '.') {
    const size_t fracStart = ++i;
    i = SkipDigits(text, i);
    digits += i - fracStart;
  }
  // Digits on both sides of the point are counted together, so either side may be empty but not
  // both.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t expStart = i;
    i = SkipDigits(text, i);
    if (i == expStart) return false;
  }
  return i == text.size();
}

void DecompileFlash4(tActScript& script, MyText& out) {
  // A new object for each script, because marks, stacks and indent level are never reset after
  // Run.
  Flash4Decompiler(script, out).Run();
}

}  // namespace trevanne
