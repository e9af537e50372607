// Statement nodes of the Flash 5/6 printer: the built-in statements, assignments, tellTarget
// and the URL family.
#include <cmath>

#include "actions/Act.h"
#include "actions/ActionCodes.h"
#include "actions/PushData.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "decompiler/Decoder.h"
#include "decompiler/Exp.h"
#include "decompiler/Printer5.h"

namespace trevanne {
namespace {

// Statements without operands, which Statement() prints as the name and "()". Null means that the
// code is not one of them, and the caller tries the next group.
const char* PlainStatementName(uint16_t code) {
  switch (code) {
    case AC::NextFrame:
      return "nextFrame";
    case AC::PrevFrame:
      return "prevFrame";
    case AC::Play:
      return "play";
    case AC::Stop:
      return "stop";
    case AC::ToggleQuality:
      return "toggleHighQuality";
    case AC::StopSounds:
      return "stopAllSounds";
    case AC::EndDrag:
      return "stopDrag";
    default:
      return nullptr;
  }
}

// Statements printed as a name with their single operand in parentheses. GotoFrame2 takes the same
// form, but its name depends on a bit of the action, so Statement() picks it.
const char* OneOperandStatementName(uint16_t code) {
  switch (code) {
    case AC::RemoveSprite:
      return "removeMovieClip";
    case AC::Trace:
      return "trace";
    case AC::Return:
      return "return";
    case AC::Call:
      return "call";
    default:
      return nullptr;
  }
}

// Changes ASCII letters only and leaves other bytes alone, so the result has the same length and
// offsets into it fit the original text.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A text shorter than the prefix compares as unequal, so a true result also guarantees that
// substr(prefix.size()) stays in range.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Returns true once it has added the node's pieces, and false, with nothing added, when the action
// is no statement it knows. Operands are numbered from the top of the stack, so Sub(1) was pushed
// last; that is why many cases below read them from high to low to get source order.
bool Printer5::Statement(const Exp* node, uint8_t flags) {
  const uint16_t code = node->Action->ActionID;
  // Operands inherit kNested alone; the block flags describe this node's place in its parent and
  // would not fit a child.
  const uint8_t inner = flags & kNested;
  // Tested by kind before any action code, because such a node carries the code of an assignment,
  // SetMember for example, and would otherwise print as one.
  if (node->Kind == ConstructCode::AssignedRead) {
    AssignedRead(node, inner);
    return true;
  }
  if (const char* name = PlainStatementName(code)) {
    Text(name, c_.KeywordColor);
    Text("()", c_.TextColor);
    EndStatement(flags);
    return true;
  }
  const char* name = OneOperandStatementName(code);
  if (code == AC::GotoFrame2) {
    const auto* go = ActAs<GotoFrame2Act>(node->Action, AC::GotoFrame2);
    name = go && (go->Play & 1) ? "gotoAndPlay" : "gotoAndStop";
  }
  if (name) {
    Text(name, c_.KeywordColor);
    // "return;" returns undefined; every other statement passes it on as a value.
    if (code != AC::Return || !IsUndefinedValue(node->Sub(1))) {
      Text(" (", c_.TextColor);
      Node(node->Sub(1), inner);
      Text(")", c_.TextColor);
    }
    EndStatement(flags);
    return true;
  }
  switch (code) {
    case AC::GotoFrame:
    case AC::GotoLabel:
      Goto(node, flags);
      return true;
    case AC::Pop:
      Node(node->Sub(1), inner);
      // In a nested context the dropped value is one part of a comma list, so a comma takes the
      // place of the statement end.
      if (flags & kNested)
        Text(", ", c_.OperatorColor);
      else
        EndStatement(flags);
      return true;
    case AC::DefineLocal:
      Text("var ", c_.KeywordColor);
      VariableReference(node->Sub(2), inner);
      // The variable sits in a for..in header, so neither " = " nor a statement end may follow it;
      // Assignment() and RegisterAssignment() treat their for..in kinds the same way.
      if (node->Kind == ConstructCode::ForInVariable) {
        Text(" ", c_.TextColor);
        Node(node->Sub(1), inner);
        return true;
      }
      Text(" = ", c_.TextColor);
      Operand(node->Sub(1), inner);
      EndStatement(flags);
      return true;
    case AC::DefineLocal2:
      Text("var ", c_.KeywordColor);
      VariableReference(node->Sub(1), inner);
      EndStatement(flags);
      return true;
    case AC::SetProperty:
      if (!GetExpStr(node->Sub(3)).empty()) {
        Text("setProperty", c_.KeywordColor);
        Text("(", c_.TextColor);
        Node(node->Sub(3), inner);
        Text(", ", c_.TextColor);
        Property(node->Sub(2));
        Text(" , ", c_.TextColor);
        Node(node->Sub(1), inner);
        Text(")", c_.TextColor);
      } else {
        Property(node->Sub(2));
        Text("  = ", c_.TextColor);
        Operand(node->Sub(1), inner);
      }
      EndStatement(flags);
      return true;
    case AC::CloneSprite:
      Text("duplicateMovieClip", c_.KeywordColor);
      Text(" (", c_.TextColor);
      Node(node->Sub(3), inner);
      Text(", ", c_.TextColor);
      Node(node->Sub(2), inner);
      Text(", ", c_.TextColor);
      CloneDepth(node->Sub(1), inner);
      Text(")", c_.TextColor);
      EndStatement(flags);
      return true;
    case AC::StartDrag:
      StartDrag(node, flags);
      return true;
    case AC::SetVariable:
    case AC::SetMember:
      Assignment(node, flags);
      return true;
    case AC::StoreRegister:
      RegisterAssignment(node, flags);
      return true;
    case AC::SetTarget:
    case AC::SetTarget2:
      TellTarget(node, flags);
      return true;
    case AC::GetURL:
      GetURL(node, flags);
      return true;
    case AC::GetURL2:
      GetURL2(node, flags);
      return true;
    default:
      return ClassStatement(node, flags);
  }
}

bool Printer5::ClassStatement(const Exp* node, uint8_t flags) {
  const uint8_t inner = flags & kNested;
  switch (node->Action->ActionID) {
    case AC::Throw:
      Text("throw ", c_.KeywordColor);
      Node(node->Sub(1), inner);
      break;
    case AC::Extends:
      // The subclass is pushed first: it is the deeper operand.
      Operand(node->Sub(2), inner);
      Text(" extends ", c_.KeywordColor);
      Operand(node->Sub(1), inner);
      break;
    case AC::ImplementsOp:
      Operand(node->Sub(1), inner);
      Text(" implements ", c_.KeywordColor);
      // Sub(1) is the class and every further operand is one interface, so the list runs to the
      // node's count and the comma starts with the second interface.
      for (int32_t k = 2; k <= node->Count(); ++k) {
        if (k > 2) Text(", ", c_.TextColor);
        Operand(node->Sub(k), inner);
      }
      break;
    default:
      return false;
  }
  EndStatement(flags);
  return true;
}

void Printer5::Goto(const Exp* node, uint8_t flags) {
  Text(node->Kind == ConstructCode::GotoAndPlay ? "gotoAndPlay " : "gotoAndStop ", c_.KeywordColor);
  if (const auto* frame = ActAs<GotoFrameAct>(node->Action, AC::GotoFrame)) {
    // The action counts frames from 0 and ActionScript from 1: a stored 4 prints as (5).
    Text("(" + std::to_string(frame->Frame + 1) + ")", c_.TextColor);
  } else {
    const auto* label = ActAs<GotoLabelAct>(node->Action, AC::GotoLabel);
    Text("(", c_.TextColor);
    StringLiteral(label ? label->Label : std::string());
    Text(")", c_.TextColor);
  }
  EndStatement(flags);
}

// ---- assignments ----

bool Printer5::IsIncrementOf(const Exp* node) const {
  // Recognises the compiled form of x++ and x--: the value is an Increment or Decrement whose
  // operand reads the very target being written. A SetMember holds the member in Sub(2) and the
  // object in Sub(3); the GetMember has no value operand, so it holds them one place lower.
  const Exp* value = node->Sub(1);
  if (!IsActionNode(value, AC::Increment) && !IsActionNode(value, AC::Decrement)) return false;
  const Exp* operand = value->Sub(1);
  try {
    if (IsActionNode(node, AC::SetVariable))
      return IsActionNode(operand, AC::GetVariable) && SameAs(operand->Sub(1), node->Sub(2));
    return IsActionNode(operand, AC::GetMember) && SameAs(operand->Sub(1), node->Sub(2)) &&
           SameAs(operand->Sub(2), node->Sub(3));
  } catch (const DecodeLimit&) {
    return false;  // names too costly to compare are not the same name
  }
}

void Printer5::AssignmentTarget(const Exp* node, uint8_t flags) {
  if (IsActionNode(node, AC::SetVariable)) {
    VariableReference(node->Sub(2), flags);
  } else {
    ObjectOperand(node->Sub(3), flags);
    MemberAccess(node->Sub(2), flags);
  }
}

void Printer5::Assignment(const Exp* node, uint8_t flags) {
  const uint8_t inner = flags & kNested;
  const bool increment = IsIncrementOf(node);
  // Has a meaning only while increment is true; for other values it just falls to "--".
  const char* step = IsActionNode(node->Sub(1), AC::Increment) ? "++" : "--";
  switch (node->Kind) {
    case ConstructCode::AssignValue:
    case ConstructCode::MemberAssignValue:
      // Used as a value, the assignment yields what was stored, so an increment takes the prefix
      // form, ++x. Other assignments go in parentheses so that they hold together inside the
      // larger expression.
      if (increment) {
        Text(step, c_.KeywordColor);
        AssignmentTarget(node, inner);
      } else {
        Text("(", c_.KeywordColor);
        AssignmentTarget(node, inner);
        Text(" = ", c_.TextColor);
        Node(node->Sub(1), inner);
        Text(")", c_.KeywordColor);
      }
      return;
    case ConstructCode::PostIncrementValue:
    case ConstructCode::MemberPostIncrementValue:
      AssignmentTarget(node, inner);
      // The value wanted here is the one from before the change, which is what x++ yields.
      if (increment) {
        Text(step, c_.KeywordColor);
      } else {
        // Another value has no postfix form, so the target and the assignment are both written
        // out, with the separators in the error colour to show that this is not regular source.
        Text("; ", c_.ErrorColor);
        Text("(", c_.OperatorColor);
        AssignmentTarget(node, inner);
        Text(" = ", c_.ErrorColor);
        Node(node->Sub(1), inner);
        Text(")", c_.OperatorColor);
      }
      return;
    case ConstructCode::ForInVariable:
      AssignmentTarget(node, inner);
      Text(" ", c_.TextColor);
      Node(node->Sub(1), inner);
      return;
    default:
      break;
  }
  if (increment) {
    AssignmentTarget(node, inner);
    Text(step, c_.KeywordColor);
  } else if (IsActionNode(node, AC::SetVariable) && !IsPlainName(node->Sub(2))) {
    // A name that is no identifier has no assignment of its own: set() is what compiles to it.
    Text("set", c_.KeywordColor);
    Text(" (", c_.TextColor);
    Node(node->Sub(2), inner);
    Text(", ", c_.TextColor);
    Node(node->Sub(1), inner);
    Text(")", c_.TextColor);
  } else {
    // IsPlainName() counts a dummy as plain, so a dummy variable name arrives here and not at the
    // set() form; it prints as a question mark in the error colour.
    const Exp* name = node->Sub(2);
    if (!name || name->Dummy)
      Text("? ", c_.ErrorColor);
    else
      AssignmentTarget(node, inner);
    Text(" = ", c_.TextColor);
    Node(node->Sub(1), inner);
    if (!(flags & kNested)) OtherComment(node->Sub(1), 65536);
  }
  EndStatement(flags);
}

void Printer5::AssignedRead(const Exp* node, uint8_t flags) {
  // These nodes hold no value operand, so the rest sit one place lower than in AssignmentTarget():
  // the object of a SetMember is Sub(2) here and Sub(3) there.
  switch (node->Action->ActionID) {
    case AC::StoreRegister:
      Text(node->Pool().NameAt(node->Extra), c_.TextColor);
      return;
    case AC::SetMember:
      ObjectOperand(node->Sub(2), flags);
      MemberAccess(node->Sub(1), flags);
      return;
    default:
      VariableReference(node->Sub(1), flags);
      return;
  }
}

void Printer5::RegisterAssignment(const Exp* node, uint8_t flags) {
  namespace CC = ConstructCode;
  const uint8_t inner = flags & kNested;
  const std::string& name = node->Pool().NameAt(node->Extra);
  const Exp* value = node->Sub(1);
  // The register that is stepped must also be the one stored to. Register 2 set to register 2 plus
  // one becomes a step on its name, while register 2 set to register 3 plus one is written in
  // full. Extra is compared only after RegisterRead() has accepted the operand as a register.
  const bool step = (IsActionNode(value, AC::Increment) || IsActionNode(value, AC::Decrement)) &&
                    RegisterRead(value->Sub(1)) >= 0 && value->Sub(1)->Extra == node->Extra;
  const char* stepText = IsActionNode(value, AC::Increment) ? "++" : "--";
  switch (node->Kind) {
    case CC::RegisterAssignValue:
      if (step) {
        Text(stepText, c_.KeywordColor);
        Text(name, c_.TextColor);
        return;
      }
      Text("(", c_.KeywordColor);
      Text(name, c_.TextColor);
      Text(" = ", c_.TextColor);
      Node(value, inner);
      Text(")", c_.KeywordColor);
      return;
    case CC::ForInRegister:
    case CC::ForInRegisterDeclare:
      if (node->Kind == CC::ForInRegisterDeclare) Text("var ", c_.KeywordColor);
      Text(name, c_.TextColor);
      Text(" ", c_.TextColor);
      Node(value, inner);
      return;
    default:
      break;
  }
  if (node->Kind == CC::RegisterDeclare) Text("var ", c_.KeywordColor);
  Text(name, c_.TextColor);
  // "var x++" is not valid syntax, so a declaration keeps the full form with " = " even when its
  // value is a step.
  if (step && node->Kind != CC::RegisterDeclare) {
    Text(stepText, c_.KeywordColor);
  } else {
    Text(" = ", c_.TextColor);
    Node(value, inner);
  }
  EndStatement(flags);
}

// ---- other statements ----

void Printer5::CloneDepth(const Exp* depth, uint8_t flags) {
  // Depths in the action are 16384 higher than those duplicateMovieClip takes, so the offset is
  // taken off again: a literal 16389 prints as 5.
  if (IsNumericValue(depth)) {
    Text(FloatText(GetExpValD(depth) - 16384), c_.TextColor);
    return;
  }
  // In a computed depth the offset may stand on either side of an addition. 3 - k picks the other
  // operand, so n + 16384 prints as n alone.
  if (IsActionNode(depth, AC::Add) || IsActionNode(depth, AC::Add2)) {
    for (int32_t k = 1; k <= 2; ++k) {
      const Exp* operand = depth->Sub(k);
      if (IsNumericValue(operand) && GetExpValD(operand) == 16384) {
        Node(depth->Sub(3 - k), flags);
        return;
      }
    }
  }
  // With no offset to drop, the subtraction is written out; Operand() adds parentheses where
  // needed, so that it applies to the whole depth.
  Operand(depth, flags);
  Text("-16384", c_.OperatorColor);
}

void Printer5::StartDrag(const Exp* node, uint8_t flags) {
  const uint8_t inner = flags & kNested;
  Text("startDrag", c_.KeywordColor);
  Text(" (", c_.TextColor);
  Node(node->Sub(1), inner);
  const Exp* lock = node->Sub(2);
  double lockValue = -1;
  if (IsPushValue(lock))
    lockValue = GetExpValD(lock);
  else
    Warning("runtime evaluation not possible");
  const bool constrained = node->Kind == 1;
  // The lock argument may be left out only when it is false and no bounds follow. Arguments are
  // told apart by position, so with bounds it has to be written.
  if (lockValue != 0 || constrained) {
    Text(", ", c_.TextColor);
    Text(lockValue != 0 ? "true" : "false", c_.KeywordColor);
  }
  if (constrained) {
    // Popped bottom, right, top, left: written left, top, right, bottom.
    for (int32_t k = 6; k >= 3; --k) {
      Text(", ", c_.TextColor);
      Node(node->Sub(k), inner);
    }
  }
  Text(")", c_.TextColor);
  EndStatement(flags);
}

void Printer5::TellTarget(const Exp* node, uint8_t flags) {
  // A resume adds no pieces at all and so leaves no trace in the output.
  if (node->Kind == ConstructCode::TellTargetResume) return;
  if (node->Kind == ConstructCode::TellTargetEnd) {
    Simple(Op::TellClose);
    Text("}", c_.TextColor);
    EndStatement(flags);
    return;
  }
  Text("tellTarget (", c_.KeywordColor);
  if (const auto* set = ActAs<SetTargetAct>(node->Action, AC::SetTarget))
    StringLiteral(set->Target);
  else
    Node(node->Sub(1), flags & kNested);
  Text(") {", c_.TextColor);
  Line();
  // The opening and the closing brace come from two separate nodes, so the open tellTargets have
  // to be tracked while printing. TellOpen and TellClose are pieces for that reason: they take
  // effect in printing order, between the texts around them.
  Simple(Op::TellOpen);
}

// ---- the URL family ----

void Printer5::GetURL(const Exp* node, uint8_t flags) {
  const auto* get = ActAs<GetURLAct>(node->Action, AC::GetURL);
  const std::string url = get ? get->URL : std::string();
  const std::string target = get ? get->Target : std::string();
  // The prefixes of the two fixed strings tell which call this was, and fscommand is tested before
  // the level. "fscommand:quit" prints fscommand ("quit"), and an empty URL with target "_level2"
  // prints unloadMovieNum (2).
  if (Lower(url.substr(0, 10)) == "fscommand:") {
    Text("fscommand", c_.KeywordColor);
    Text(" (", c_.TextColor);
    StringLiteral(url.substr(10));
    if (!target.empty()) {
      Text(", ", c_.TextColor);
      StringLiteral(target);
    }
  } else if (StartsWith(target, "_level")) {
    Text(url.empty() ? "unloadMovieNum" : "loadMovieNum", c_.KeywordColor);
    Text(" (", c_.TextColor);
    if (url.empty()) {
      Text(Shown(target.substr(6)), c_.TextColor);
    } else {
      StringLiteral(url);
      Text(", ", c_.TextColor);
      Identifier(target.substr(6));
    }
  } else {
    Text("getURL", c_.KeywordColor);
    Text(" (", c_.TextColor);
    StringLiteral(url);
    if (!target.empty()) {
      Text(", ", c_.TextColor);
      StringLiteral(target);
    }
  }
  Text(")", c_.TextColor);
  EndStatement(flags);
}

void Printer5::LevelClip(const Exp* target, int levelKind, uint8_t flags) {
  // Kind 1 cuts off the six characters of "_level", so "_level5" prints as 5. Kind 2 prints what
  // is joined to that text, which is Sub(1) because the left part was pushed first.
  if (levelKind == 1)
    Identifier(GetExpStr(target).substr(6));
  else if (levelKind == 2)
    Node(target->Sub(1), flags);
  else
    Node(target, flags);
}

// What a GetURL2 stands for: its form and the parts of its URL and target.
struct UrlCall {
  // The struct has to stay outside the unnamed namespace, because Printer5.h declares it in
  // trevanne for UrlTarget().
  enum Form { LoadVariables, FsCommand, Print, PrintAsBitmap, LoadMovie, UnloadMovie, Url };
  Form form = Url;
  int method = 0;     // 0 none, 1 GET, 2 POST
  int levelKind = 0;  // 1 a "_level..." literal, 2 "_level" joined to a number
  // True when the URL is a literal joined to a further operand; urlText then holds the left part
  // alone.
  bool urlAdd = false;
  std::string urlText;  // the literal text the URL begins with
  std::string targetText;
};

namespace {

UrlCall AnalyseUrlCall(const Exp* node) {
  UrlCall call;
  const auto* get = ActAs<GetURL2Act>(node->Action, AC::GetURL2);
  const uint8_t bits = get ? get->Method : 0;
  // The two low bits are the method, while 0x40 and 0x80 choose the loading forms further down:
  // 0x42 is a loadMovie call with POST.
  call.method = bits & 3;
  const Exp* target = node->Sub(1);
  const Exp* url = node->Sub(2);
  call.targetText = GetExpStr(target);
  if (IsStringValue(target) && StartsWith(call.targetText, "_level"))
    call.levelKind = 1;
  else if (IsActionNode(target, AC::StringAdd) && IsStringValue(target->Sub(2)) &&
           GetExpStr(target->Sub(2)) == "_level")
    call.levelKind = 2;
  call.urlAdd = IsActionNode(url, AC::StringAdd) && IsStringValue(url->Sub(2));
  const bool urlLiteral = IsStringValue(url);
  call.urlText = urlLiteral ? GetExpStr(url) : call.urlAdd ? GetExpStr(url->Sub(2)) : std::string();
  // A literal URL begins with the prefix; a joined one has it as its whole left part.
  const auto begins = [&](const std::string& prefix, bool anyCase) {
    if (!urlLiteral && !call.urlAdd) return false;
    // A joined URL must have the prefix and nothing more on its left, so that the right operand
    // alone can be printed as the argument. "fscommand:" joined to x passes; "fscommand:a" joined
    // to x has 11 characters against 10 and does not.
    if (call.urlAdd && call.urlText.size() != prefix.size()) return false;
    const std::string head = call.urlText.substr(0, prefix.size());
    return (anyCase ? Lower(head) : head) == prefix;
  };
  // The order matters: 0x80 wins over the prefixes, and the prefixes, tried only without a method,
  // win over the level and 0x40. A "print:" URL aimed at "_level0" therefore stays a print form.
  if (bits & 0x80)
    call.form = UrlCall::LoadVariables;
  else if (call.method == 0 && begins("fscommand:", true))
    call.form = UrlCall::FsCommand;
  else if (call.method == 0 && begins("print:", false))
    call.form = UrlCall::Print;
  else if (call.method == 0 && begins("printasbitmap:", true))
    call.form = UrlCall::PrintAsBitmap;
  else if (call.levelKind != 0 || (bits & 0x40))
    call.form =
        !GetExpStr(url).empty() || call.method != 0 ? UrlCall::LoadMovie : UrlCall::UnloadMovie;
  return call;
}

const char* FormName(const UrlCall& call) {
  // Both kinds of level target select the "Num" name, which fits LevelClip() printing just the
  // number; fscommand and getURL have no such variant.
  const bool level = call.levelKind != 0;
  switch (call.form) {
    case UrlCall::LoadVariables:
      return level ? "loadVariablesNum" : "loadVariables";
    case UrlCall::FsCommand:
      return "fscommand";
    case UrlCall::Print:
      return level ? "printNum" : "print";
    case UrlCall::PrintAsBitmap:
      return level ? "printAsBitmapNum" : "printAsBitmap";
    case UrlCall::LoadMovie:
      return level ? "loadMovieNum" : "loadMovie";
    case UrlCall::UnloadMovie:
      return level ? "unloadMovieNum" : "unloadMovie";
    default:
      return "getURL";
  }
}

// The bounding option of print and printAsBitmap, from the text after their prefix.
std::string PrintOption(const UrlCall& call) {
  // 6 and 14 are the lengths of "print:" and "printasbitmap:". The form was chosen by matching
  // that prefix, so substr() cannot start past the end. "print:#bmax" gives bmax, and nothing
  // after the prefix gives bmovie.
  std::string option = call.urlText.substr(call.form == UrlCall::Print ? 6 : 14);
  if (option.empty()) option = "bmovie";
  if (option == "#bframe") option = "bframe";
  if (option == "#bmax") option = "bmax";
  return option;
}

}  // namespace

void Printer5::GetURL2(const Exp* node, uint8_t flags) {
  const uint8_t inner = flags & kNested;
  const UrlCall call = AnalyseUrlCall(node);
  const Exp* target = node->Sub(1);
  const Exp* url = node->Sub(2);
  Text(FormName(call), c_.KeywordColor);
  Text(" (", c_.TextColor);
  // Writes the first argument, which differs by form: the print forms begin with the clip, and
  // unloadMovie has no URL, so its only argument is left to UrlTarget().
  switch (call.form) {
    case UrlCall::FsCommand:
      if (call.urlAdd)
        Node(url->Sub(1), inner);
      else
        StringLiteral(call.urlText.substr(10));
      break;
    case UrlCall::Print:
    case UrlCall::PrintAsBitmap:
      LevelClip(target, call.levelKind, inner);
      break;
    case UrlCall::UnloadMovie:
      break;
    default:
      Node(url, inner);
      break;
  }
  // The method is the third argument, so even an empty target has to be written ahead of it.
  // Without a method an empty target is dropped, except for loadVariables.
  if (!call.targetText.empty() || call.method != 0 || call.form == UrlCall::LoadVariables)
    UrlTarget(call, target, inner);
  if (call.method == 1) Text(", \"GET\"", c_.StringColor);
  if (call.method == 2) Text(", \"POST\"", c_.StringColor);
  Text(")", c_.TextColor);
  EndStatement(flags);
}

void Printer5::UrlTarget(const UrlCall& call, const Exp* target, uint8_t flags) {
  // Adds what follows the first argument. Only unloadMovie goes without a comma, since nothing
  // precedes its target; the print forms have their clip already and add the bounding option here.
  switch (call.form) {
    case UrlCall::UnloadMovie:
      LevelClip(target, call.levelKind, flags);
      break;
    case UrlCall::LoadVariables:
    case UrlCall::LoadMovie:
      Text(", ", c_.TextColor);
      LevelClip(target, call.levelKind, flags);
      break;
    case UrlCall::Print:
    case UrlCall::PrintAsBitmap:
      Text(", ", c_.TextColor);
      StringLiteral(PrintOption(call));
      break;
    default:
      Text(", ", c_.TextColor);
      Node(target, flags);
      break;
  }
}

}  // namespace trevanne
