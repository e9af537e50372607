/*
 * Turns a decoded tree into coloured source text in a MyText. Printing runs on a task stack
 * instead of recursion: Expand and its helpers only add tasks to seq_, Schedule moves these onto
 * tasks_, and Run executes them one at a time. Output and indentation therefore change only when a
 * task is executed, not when it is added. EKExpStr5 is the way in, and PrintedWeight estimates
 * beforehand how much printing a tree would take.
 */
#include "decompiler/ExpStr5.h"

#include <exception>
#include <utility>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/PcodeText.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/MyUtils.h"
#include "core/Preferences.h"
#include "decompiler/Decoder.h"
#include "decompiler/Exp.h"
#include "decompiler/Printer5.h"

namespace trevanne {

namespace {

constexpr int32_t kAddressColor = 0x008000;

// The length of value->PlainText(), without a copy for the two kinds that hold long texts.
size_t PlainTextSize(const PushData& value) {
  // The type byte first: a class test that fails costs far more than one that succeeds.
  if (value.ValueType == PushType::String) {
    if (const auto* text = As<PushString>(&value)) return text->Value.size();
  } else if (const auto* constant = As<PushConstant>(&value)) {
    return constant->EntryText().size();
  }
  return value.PlainText().size();
}

}  // namespace

// ---- the machine ----

Printer5::Printer5(MyText& out, bool forced, int swfVersion, std::vector<const Act*>* shown)
    : out_(out), c_(ScriptColors()), forced_(forced), swfVersion_(swfVersion), shown_(shown) {}

// Block only queues tasks, so they must be scheduled before Run, which would otherwise find an
// empty stack and print nothing.
void Printer5::PrintTop(const Exp* result) {
  Block(result, 0);
  Schedule();
  Run();
}

void Printer5::Schedule() {
  // The tasks go on in reverse because Run takes from the back. With X pending and A, B, C added,
  // the stack becomes X, C, B, A: a node's own output is finished before whatever follows it.
  tasks_.insert(tasks_.end(), seq_.rbegin(), seq_.rend());
  seq_.clear();
}

// Slots whose text has been written are reused before texts_ grows. A reused slot is not cleared
// here, so the caller should assign its text and not append.
std::string& Printer5::TextSlot(int32_t color) {
  int32_t slot;
  if (freeTexts_.empty()) {
    slot = static_cast<int32_t>(texts_.size());
    texts_.emplace_back();
  } else {
    slot = freeTexts_.back();
    freeTexts_.pop_back();
  }
  seq_.push_back({Op::Text, 0, color, nullptr, slot});
  return texts_[static_cast<size_t>(slot)];
}

void Printer5::DropAdded() {
  for (const Task& task : seq_) {
    // Tasks without a text carry a negative slot number. The others give their slot back, since
    // they will not be executed.
    if (task.text >= 0) freeTexts_.push_back(task.text);
  }
  seq_.clear();
}

void Printer5::Run() {
  while (!tasks_.empty()) {
    // The task is copied before it is popped, because executing it can push new tasks onto the
    // same stack.
    Task task = tasks_.back();
    tasks_.pop_back();
    Execute(task);
  }
}

void Printer5::Execute(Task& t) {
  switch (t.op) {
    case Op::Text:
      out_.Write(texts_[static_cast<size_t>(t.text)], t.color);
      freeTexts_.push_back(t.text);
      break;
    case Op::Node:
      try {
        Expand(t.node, t.flags);
      } catch (const std::exception&) {
        // What the failed node had queued so far is dropped and replaced by an error marker, so no
        // half statement is printed and the nodes after it still are. DecodeLimit is not a
        // std::exception and passes through.
        DropAdded();
        Marker(999);
      }
      Schedule();
      break;
    case Op::NewLine:
      out_.NewLine();
      break;
    case Op::Indent:
      out_.SetIndent(out_.Indent + 1);
      break;
    case Op::Outdent:
      out_.SetIndent(out_.Indent - 1);
      break;
    case Op::BlockBegin:
      // Remembers the indentation at the start of the block, which BlockEnd restores whatever
      // happened in between.
      blocks_.push_back({out_.Indent, 0});
      out_.SetIndent(out_.Indent + 1);
      break;
    case Op::BlockEnd: {
      if (blocks_.empty()) break;
      const BlockFrame frame = blocks_.back();
      blocks_.pop_back();
      // Writes a closing brace for each tell target that was opened in this block and not closed
      // before its end.
      for (int32_t k = 0; k < frame.openTellTargets; ++k) {
        out_.SetIndent(out_.Indent - 1);
        out_.Write("}", c_.OperatorColor);
        if (!(t.flags & kNested)) out_.NewLine();
      }
      // Unbalanced loop starts and ends inside do not shift what follows.
      out_.SetIndent(frame.indent);
      break;
    }
    case Op::EndStatement:
      // A nested statement gets neither semicolon nor line break, as it is printed inside another
      // construct.
      if (!(t.flags & kNested)) {
        out_.Write(";", c_.TextColor);
        out_.NewLine();
      }
      break;
    case Op::TellOpen:
      out_.SetIndent(out_.Indent + 1);
      if (!blocks_.empty()) ++blocks_.back().openTellTargets;
      break;
    case Op::TellClose:
      out_.SetIndent(out_.Indent - 1);
      // The test keeps the count from going below zero when a close has no matching open in this
      // block.
      if (!blocks_.empty() && blocks_.back().openTellTargets > 0) --blocks_.back().openTellTargets;
      break;
  }
}

void Printer5::Operand(const Exp* node, uint8_t flags) {
  if (!node || node->Dummy) {
    Marker(1000);
  } else if (NeedPar(node)) {
    Text("(", c_.ParenColor);
    Node(node, flags);
    Text(")", c_.ParenColor);
  } else {
    Node(node, flags);
  }
}

void Printer5::ObjectOperand(const Exp* node, uint8_t flags) {
  // The pair is added here and Operand is not called, so a node that both tests would parenthesise
  // still gets only one pair.
  if (node && !node->Dummy && NeedParAsObject(node)) {
    Text("(", c_.ParenColor);
    Node(node, flags);
    Text(")", c_.ParenColor);
  } else {
    Operand(node, flags);
  }
}

void Printer5::Marker(int number) {
  Text("/* Error" + std::to_string(number) + " */", c_.ErrorColor);
  // These markers stand in for whole statements or blocks and end the line; the others stay inside
  // the expression around them.
  switch (number) {
    case 999:
    case 1006:
    case 1013:
    case 1014:
    case 1016:
    case 1017:
      Line();
      break;
    default:
      break;
  }
}

void Printer5::Block(const Exp* block, uint8_t flags) {
  if (!block) {
    Marker(1013);
    return;
  }
  Simple(Op::BlockBegin, flags);
  // Only kNested is inherited from the caller; the other two flags describe the position in this
  // block and are set anew.
  uint8_t childFlags = (flags & kNested) | kBlockChild;
  if (block->Count() > 1) childFlags |= kManyStatements;
  for (const Exp* statement : block->Subs()) Node(statement, childFlags);
  Simple(Op::BlockEnd, flags);
}

// Prints the children from the 1-based position first to the last, separated by commas: with first
// 3 and four children, the third and fourth. Nothing is added when first is past the end.
void Printer5::Arguments(const Exp* node, int32_t first, uint8_t flags) {
  for (int32_t k = first; k <= node->Count(); ++k) {
    if (k > first) Text(", ", c_.TextColor);
    Node(node->Sub(k), flags);
  }
}

std::string Printer5::Shown(const std::string& bytes) const {
  return MovieTextToUtf8(bytes, swfVersion_);
}

std::string Printer5::ActTextOf(const Act* act) const {
  return ActText(act);
}

void Printer5::Expand(const Exp* node, uint8_t flags) {
  if (!node) {
    Marker(1000);
    return;
  }
  if (node->Mark == kMarkComputed) return;
  if (shown_ && node->Action) shown_->push_back(node->Action);
  const bool showAddress = (flags & kBlockChild) && node->Action && Prefs().DEBUGACT1;
  if (showAddress) {
    auto* script = As<tActScript>(node->Action->Parent);
    const int32_t index = script ? script->IndexOf(node->Action) : 0;
    Text("@" + std::to_string(index) + " ", kAddressColor);
  }
  if (node->Mark == kMarkNotPopped && !(flags & kIgnoreMark)) {
    Text("(", c_.OperatorColor);
    // The same node is queued again with kIgnoreMark, without which it would come back to this
    // branch forever. Dropping kBlockChild keeps the address from being printed twice.
    Node(node, (flags & kNested) | kIgnoreMark);
    Text(");", c_.OperatorColor);
    Text("// not popped", c_.CommentColor);
    Line();
    return;
  }
  // Must come before the test for a missing action: a dummy has no action either and would be
  // printed as an empty block.
  if (node->Dummy) {
    Marker(1000);
    return;
  }
  if (!node->Action) {
    Block(node, flags & kNested);
    return;
  }
  if (IsPushValue(node)) {
    Literal(node, flags);
    return;
  }
  const uint8_t inner = flags & kNested;
  // The first of the three that accepts the node ends the search, and Construct gets what they all
  // turn down.
  if (Operator(node, inner) || Function(node, inner) || Statement(node, flags)) return;
  Construct(node, flags);
}

// ---- entry ----

void EKExpStr5(const Exp* result, MyText* out, bool forced, int swfVersion,
               std::vector<const Act*>* shown) {
  if (!result || !out) {
    Warning("EKExpStr5:invalid parameters");
    return;
  }
  // The scheme is selected before the printer is built, because its constructor fetches the
  // colours.
  SelectColorScheme(Prefs().MXColors);
  Printer5 printer(*out, forced, swfVersion, shown);
  printer.PrintTop(result);
  out->Flush();
}

int64_t PrintedWeight(const Exp* root, int64_t limit) {
  // The tree as printing unfolds it, shared subtrees each time; the walk stops past limit, so
  // it costs no more than the printing it stands for.
  int64_t total = 0;
  std::vector<const Exp*> pending{root};
  while (!pending.empty()) {
    const Exp* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    ++total;
    if (const PushData* value = PushValueOf(node)) {
      if (value->ValueType == PushType::String || value->ValueType == PushType::Constant8 ||
          value->ValueType == PushType::Constant16)
        total += static_cast<int64_t>(PlainTextSize(*value)) / 32;
    }
    if (node->Mark == kMarkComputed) continue;
    // Nodes still waiting are counted too, as each will add at least 1 to the total. With limit
    // 10, a total of 4, 3 pending and 5 children make 12, so 11 is returned at once and the stack
    // stays small.
    if (total + static_cast<int64_t>(pending.size() + node->Subs().size()) > limit)
      return limit + 1;
    pending.insert(pending.end(), node->Subs().begin(), node->Subs().end());
  }
  return total;
}

}  // namespace trevanne
