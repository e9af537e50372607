// Control structures of the Flash 5/6 printer: the constructs of If nodes, jumps, and the
// blocks of With, ifFrameLoaded and functions.
#include "actions/Act.h"
#include "actions/ActionCodes.h"
#include "core/MyUtils.h"
#include "decompiler/Decoder.h"
#include "decompiler/Exp.h"
#include "decompiler/Printer5.h"

namespace trevanne {
namespace {

// A computed copy only marks where a value arose, and the value prints where it is used, so lists
// skip the copy. Null is skipped too, while a node marked kMarkNotPopped passes and is printed.
bool Printable(const Exp* statement) {
  return statement && statement->Mark != kMarkComputed;
}

}  // namespace

void Printer5::Construct(const Exp* node, uint8_t flags) {
  switch (node->Action->ActionID) {
    case AC::If:
      break;
    case AC::Jump:
      Jump(node);
      return;
    case AC::With:
    case AC::WaitForFrame:
    case AC::WaitForFrame2:
    case AC::DefineFunction:
    case AC::DefineFunction2:
      BlockAction(node, flags);
      return;
    case AC::Try:
      // A Try left without its blocks is shown as the action it is.
      if (node->Count() == 3) {
        TryBlock(node);
        return;
      }
      [[fallthrough]];
    default:
      Text("// " + ActTextOf(node->Action), c_.ErrorColor);
      Line();
      return;
  }
  namespace CC = ConstructCode;
  const Exp* cond = node->Sub(1);
  switch (node->Kind) {
    case CC::DoWhileStart:
      Text("do", c_.KeywordColor);
      Text(" {", c_.TextColor);
      Line();
      Simple(Op::Indent);
      return;
    case CC::DoWhileEnd:
      Simple(Op::Outdent);
      Text("} ", c_.TextColor);
      Text("while", c_.KeywordColor);
      Text(" (", c_.TextColor);
      Preamble(node, node->Count(), 2, true);
      Node(cond, kNested);
      Text(");", c_.TextColor);
      Line();
      return;
    case CC::IfThen:
      Text("if", c_.KeywordColor);
      Text(" (", c_.TextColor);
      Negation(cond, kNested);
      BracedBlock(node->Sub(2));
      return;
    case CC::IfElse:
      IfElse(node, flags);
      return;
    case CC::While:
    case CC::For:
    case CC::TestFirstWhile:
    case CC::TestFirstFor: {
      const bool isFor = node->Kind == CC::For || node->Kind == CC::TestFirstFor;
      // A loop entered at its test goes on while its If's condition holds.
      const bool goesOnIfTrue = node->Kind == CC::TestFirstWhile || node->Kind == CC::TestFirstFor;
      const int32_t increments = isFor && node->Extra > 0 ? node->Extra : 0;
      const int32_t preambleEnd = node->Count() - increments;
      Text(isFor ? "for" : "while", c_.KeywordColor);
      Text(isFor ? " ( ; " : " (", c_.TextColor);
      Preamble(node, preambleEnd, 3, true);
      if (goesOnIfTrue)
        Node(cond, kNested);
      else
        Negation(cond, kNested);
      if (isFor) {
        Text(" ; ", c_.KeywordColor);
        bool first = true;
        for (int32_t k = preambleEnd + 1; k <= node->Count(); ++k) {
          if (!Printable(node->Sub(k))) continue;
          if (!first) Text(" , ", c_.KeywordColor);
          first = false;
          Node(node->Sub(k), kNested);
        }
      }
      BracedBlock(node->Sub(2));
      return;
    }
    case CC::ForIn:
    case CC::ForInLocal: {
      Text("for", c_.KeywordColor);
      Text(" (", c_.TextColor);
      if (const Exp* store = LastStatement(node->Sub(2)))
        Node(store, kNested);
      else
        Marker(1012);
      BracedBlock(node->Sub(3));
      return;
    }
    case CC::Conditional:
      Conditional(node, flags);
      return;
    case CC::And:
      // Both are left-associative and && binds more tightly than ||: a left operand of the
      // same or a tighter operator needs no parentheses.
      ShortCircuitOperand(IsActionNode(cond, AC::Not) ? cond->Sub(1) : cond, CC::And);
      Text(" && ", c_.KeywordColor);
      Operand(node->Sub(2), kNested);
      return;
    case CC::Or:
      ShortCircuitOperand(cond, CC::Or);
      Text(" || ", c_.KeywordColor);
      Operand(node->Sub(2), kNested);
      return;
    case CC::Switch:
      Switch(node, flags);
      return;
    case CC::SwitchCase:
      Node(IsActionNode(cond, AC::StrictEquals) ? cond->Sub(1) : cond, kNested);
      return;
    default:
      Text("/* " + ActTextOf(node->Action) + " */", c_.ErrorColor);
      Node(cond, kNested);
      Line();
      return;
  }
}

void Printer5::ShortCircuitOperand(const Exp* left, int32_t kind) {
  namespace CC = ConstructCode;
  const bool bare = IsActionNode(left, AC::If) && left->Mark != kMarkNotPopped &&
                    (left->Kind == CC::And || (kind == CC::Or && left->Kind == CC::Or));
  if (bare)
    Node(left, kNested);
  else
    Operand(left, kNested);
}

// Runs from the highest child to the lowest, so children 3 and 4 print as 4 , 3 , with a comma
// after each one: the caller must print an expression next.
void Printer5::Preamble(const Exp* node, int32_t last, int32_t first, bool skipComputed) {
  for (int32_t k = last; k >= first; --k) {
    const Exp* statement = node->Sub(k);
    if (skipComputed && !Printable(statement)) continue;
    Node(statement, kNested);
    Text(" , ", c_.KeywordColor);
  }
}

void Printer5::IfElse(const Exp* node, uint8_t) {
  Text("if", c_.KeywordColor);
  Text(" (", c_.TextColor);
  Negation(node->Sub(1), kNested);
  Text(") {", c_.TextColor);
  Line();
  Block(node->Sub(2), 0);
  Text("}", c_.TextColor);
  Text(" else", c_.KeywordColor);
  const Exp* elseBlock = node->Sub(3);
  const Exp* only = nullptr;
  int32_t printable = 0;
  if (elseBlock) {
    for (const Exp* statement : elseBlock->Subs()) {
      if (Printable(statement)) ++printable, only = statement;
    }
  }
  // An else block whose one printable statement is an if continues as "else if". Computed copies
  // do not count against it, but a second printable statement or a mark such as kMarkNotPopped
  // forces the braced form.
  const bool chain = printable == 1 && IsActionNode(only, AC::If) && only->Mark == -1 &&
                     (only->Kind == ConstructCode::IfThen || only->Kind == ConstructCode::IfElse);
  if (chain) {
    Text(" ", c_.TextColor);
    Node(only, 0);
    return;
  }
  Text(" {", c_.TextColor);
  Line();
  Block(elseBlock, 0);
  Text(" }", c_.TextColor);
  Line();
}

void Printer5::Switch(const Exp* node, uint8_t) {
  const Exp* cond = node->Sub(1);
  const bool strict = IsActionNode(cond, AC::StrictEquals);
  Text("switch ", c_.KeywordColor);
  Text("(", c_.TextColor);
  if (strict)
    Node(cond->Sub(2), kNested);
  else
    Marker(1098);
  Text(") {", c_.TextColor);
  Line();
  Simple(Op::Indent);
  const int32_t n = node->Count();
  // Children alternate between case test and block, and an odd one at the end is the default
  // block. With 5 children, 1 and 3 are tests, 2 and 4 their blocks, 5 the default; with 4 there
  // is no default.
  for (int32_t k = 1; k <= n; ++k) {
    if (k % 2 == 0) {
      Block(node->Sub(k), 0);
    } else if (k < n) {
      Text("case ", c_.KeywordColor);
      // Child 1 is the whole first comparison, whose child 2 has gone into the header as the
      // switch value, so its child 1 is the case value; later tests are nodes of their own.
      if (k > 1)
        Node(node->Sub(k), kNested);
      else if (strict)
        Node(cond->Sub(1), kNested);
      else
        Marker(1099);
      Text(":", c_.TextColor);
      Line();
    } else {
      Text("default ", c_.KeywordColor);
      Text(": ", c_.TextColor);
      Line();
      Block(node->Sub(k), 0);
      Line();
    }
  }
  Simple(Op::Outdent);
  Text("}", c_.TextColor);
  Line();
}

void Printer5::Conditional(const Exp* node, uint8_t) {
  if (node->Extra == ConstructCode::StrictEqualsCheck) {
    const Exp* equals = node->Sub(3) ? node->Sub(3)->Sub(2) : nullptr;
    if (!equals) return Marker(1931);
    Text("((", c_.OperatorColor);
    Node(equals->Sub(2), kNested);
    Text(") === (", c_.OperatorColor);
    Node(equals->Sub(1), kNested);
    Text("))", c_.OperatorColor);
    return;
  }
  Operand(node->Sub(1), kNested);
  Text(" ? ", c_.KeywordColor);
  // A true condition branches past the first value, so child 3, at the branch target, is the value
  // for true and child 2, the fall-through, the one for false.
  Operand(node->Sub(3), kNested);
  Text(" : ", c_.KeywordColor);
  Operand(node->Sub(2), kNested);
}

void Printer5::BracedBlock(const Exp* block) {
  Text(") {", c_.TextColor);
  Line();
  Block(block, 0);
  Text("}", c_.TextColor);
  Line();
}

void Printer5::BlockAction(const Exp* node, uint8_t) {
  const Act* act = node->Action;
  switch (act->ActionID) {
    case AC::DefineFunction:
    case AC::DefineFunction2:
      FunctionBlock(node);
      return;
    case AC::With:
      Text("with", c_.KeywordColor);
      Text(" (", c_.TextColor);
      Node(node->Sub(1), kNested);
      Text(") {", c_.TextColor);
      break;
    case AC::WaitForFrame: {
      const auto* wait = ActAs<WaitForFrameAct>(act, AC::WaitForFrame);
      Text("ifFrameLoaded", c_.KeywordColor);
      Text(" (" + std::to_string(wait ? wait->Frame + 1 : 0) + ") {", c_.TextColor);
      break;
    }
    default: {
      const Exp* frame = node->Sub(1);
      Text("ifFrameLoaded", c_.KeywordColor);
      Text(" (", c_.TextColor);
      if (frame && !frame->Dummy) {
        const bool plusZero = (IsActionNode(frame, AC::Add) || IsActionNode(frame, AC::Add2)) &&
                              IsPushValue(frame->Sub(1)) && GetExpStr(frame->Sub(1)) == "0";
        Node(plusZero ? frame->Sub(2) : frame, kNested);
      }
      Text(") {", c_.TextColor);
      break;
    }
  }
  Line();
  Block(node->Sub(node->Count()), 0);
  Text("}", c_.TextColor);
  Line();
}

namespace {

struct FunctionHead {
  std::string name;
  std::vector<std::string> params;
};

FunctionHead HeadOf(const Act* act) {
  FunctionHead head;
  if (const auto* function = ActAs<DefineFunctionAct>(act, AC::DefineFunction)) {
    head.name = function->Name;
    head.params = function->Params;
  } else if (const auto* function2 = ActAs<DefineFunction2Act>(act, AC::DefineFunction2)) {
    head.name = function2->Name;
    for (const DefineFunction2Act::Param& param : function2->Params)
      head.params.push_back(param.Name);
  }
  return head;
}

}  // namespace

void Printer5::FunctionBlock(const Exp* node) {
  const FunctionHead head = HeadOf(node->Action);
  Text("function ", c_.KeywordColor);
  Text(Shown(head.name), c_.TextColor);
  std::string params;
  for (size_t k = 0; k < head.params.size(); ++k)
    params += (k > 0 ? ", " : "") + Shown(head.params[k]);
  Text(" (" + params + ") {", c_.TextColor);
  Line();
  Block(node->Sub(1), 0);
  Text("}", c_.TextColor);
  if (!head.name.empty()) Line();
}

void Printer5::TryBlock(const Exp* node) {
  const auto* block = ActAs<TryAct>(node->Action, AC::Try);
  const uint8_t flags = block ? block->Flags : 0;
  Text("try", c_.KeywordColor);
  Text(" {", c_.TextColor);
  Line();
  Block(node->Sub(1), 0);
  Text("}", c_.TextColor);
  if (flags & TryAct::HasCatch) {
    const std::string name = (flags & TryAct::CatchInRegister) && node->Extra >= 0
                                 ? node->Pool().NameAt(node->Extra)
                                 : Shown(block->CatchName);
    Text(" catch", c_.KeywordColor);
    Text(" (" + name + ") {", c_.TextColor);
    Line();
    Block(node->Sub(2), 0);
    Text("}", c_.TextColor);
  }
  if (flags & TryAct::HasFinally) {
    Text(" finally", c_.KeywordColor);
    Text(" {", c_.TextColor);
    Line();
    Block(node->Sub(3), 0);
    Text("}", c_.TextColor);
  }
  Line();
}

void Printer5::Jump(const Exp* node) {
  switch (node->Kind) {
    case ConstructCode::ForeverStart:
      Text("while", c_.KeywordColor);
      Text(" (", c_.TextColor);
      Text("true", c_.KeywordColor);
      Text(") {", c_.TextColor);
      Line();
      Simple(Op::Indent);
      return;
    case ConstructCode::ForeverEnd:
      Simple(Op::Outdent);
      Text("}", c_.TextColor);
      break;
    case ConstructCode::Break:
      Text("break", c_.KeywordColor);
      Text(";", c_.TextColor);
      break;
    case ConstructCode::Continue:
      Text("continue", c_.KeywordColor);
      Text(";", c_.TextColor);
      break;
    case ConstructCode::InfiniteLoop:
      Text("//infinite loop", c_.ErrorColor);
      break;
    case ConstructCode::EmptyJump:
      Text("//", c_.CommentColor);
      break;
    default:
      Text("// " + ActTextOf(node->Action), c_.ErrorColor);
      break;
  }
  Line();
}

}  // namespace trevanne
