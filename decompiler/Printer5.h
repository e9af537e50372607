// The machinery of the Flash 5/6 printer, shared by its units: printing a node schedules the
// pieces of its text (texts, child nodes, line ends, indentation changes) on a work stack
// instead of recursing, so that expressions thousands of levels deep print without touching
// the call stack's limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/MyText.h"

namespace trevanne {

class Act;
class Exp;
class PushData;
struct UrlCall;

class Printer5 {
 public:
  Printer5(MyText& out, bool forced, int swfVersion, std::vector<const Act*>* shown);
  // Prints the script's top statement list as a block.
  void PrintTop(const Exp* result);

  // Node flags.
  enum : uint8_t {
    kNested = 1,          // statements end without ";" and line end
    kBlockChild = 2,      // the parent is a block: the action address may show
    kManyStatements = 4,  // the parent block holds more than one statement
    kIgnoreMark = 8,      // printing the value inside its "not popped" wrapping
  };

 private:
  enum class Op : uint8_t {
    Text,
    Node,
    NewLine,
    Indent,
    Outdent,
    BlockBegin,
    BlockEnd,
    EndStatement,
    TellOpen,
    TellClose
  };
  // A piece's text lives in a slot of texts_, taken when the piece is added and given back
  // when it is written, so that tasks move as a few bytes and the slots' memory is reused.
  struct Task {
    Op op;
    uint8_t flags = 0;
    int32_t color = 0;
    const Exp* node = nullptr;
    int32_t text = -1;
  };
  struct BlockFrame {
    int32_t indent;
    int32_t openTellTargets;
  };

  // ---- the machine (ExpStr5.cpp) ----
  void Run();
  void Execute(Task& task);
  // Schedules what was added since the last expansion, first piece first.
  void Schedule();
  void Expand(const Exp* node, uint8_t flags);

  // ---- pieces, added in printing order ----
  void Text(const char* text, int32_t color) { TextSlot(color).assign(text); }
  void Text(const std::string& text, int32_t color) { TextSlot(color).assign(text); }
  void Text(std::string&& text, int32_t color) { TextSlot(color) = std::move(text); }
  void Node(const Exp* node, uint8_t flags) { seq_.push_back({Op::Node, flags, 0, node, -1}); }
  void Simple(Op op, uint8_t flags = 0) { seq_.push_back({op, flags, 0, nullptr, -1}); }
  // Adds a text piece and returns the slot its text goes to.
  std::string& TextSlot(int32_t color);
  // Gives back the text slots of the pieces added since the last expansion, and drops them.
  void DropAdded();
  void Line() { Simple(Op::NewLine); }
  // The node as an operand: inside parentheses when it needs them.
  void Operand(const Exp* node, uint8_t flags);
  // The node before "." or "[": numbers and unary keyword operators need parentheses there too.
  void ObjectOperand(const Exp* node, uint8_t flags);
  // "/* Error" + number + " */"; some numbers end the line as well.
  void Marker(int number);
  void EndStatement(uint8_t flags) { Simple(Op::EndStatement, flags); }
  // A block of statements: one level deeper; tellTargets left open inside are closed.
  void Block(const Exp* block, uint8_t flags);
  // ") {", the block on the lines below, and "}" on a line of its own.
  void BracedBlock(const Exp* block);
  void Arguments(const Exp* node, int32_t first, uint8_t flags);

  // ---- values and expressions (ValueStr5.cpp) ----
  void Literal(const Exp* node, uint8_t flags);
  void NumberLiteral(const PushData* value);
  void StringLiteral(const std::string& bytes);
  void Identifier(const std::string& bytes);
  int32_t IdentifierColor(const std::string& bytes) const;
  void VariableReference(const Exp* name, uint8_t flags);
  // A name that prints as it is (a dummy counts: it prints its marker).
  bool IsPlainName(const Exp* name) const;
  void MemberAccess(const Exp* member, uint8_t flags);
  void Property(const Exp* number);
  void Negation(const Exp* x, uint8_t flags);
  bool Operator(const Exp* node, uint8_t flags);
  bool Function(const Exp* node, uint8_t flags);
  void Binary(const Exp* node, const char* op, int32_t color, uint8_t flags);
  // The Flash 4 numeric add written so that it stays numeric where "+" would join strings.
  bool NumericAddWanted() const;
  void NumericAdd(const Exp* node, uint8_t flags);
  // The comparison with its operands swapped when only the left one is a literal.
  void Comparison(const Exp* node, const char* op, const char* swapped, int32_t color,
                  uint8_t flags);
  void Call(const Exp* node, uint8_t flags);
  void MethodCall(const Exp* node, uint8_t flags);
  void ObjectLiteral(const Exp* node, uint8_t flags);
  void OtherComment(const Exp* value, double threshold);
  void NativeComment(const Exp* call);

  // ---- statements (StatementStr5.cpp) ----
  bool Statement(const Exp* node, uint8_t flags);
  void Assignment(const Exp* node, uint8_t flags);
  void AssignmentTarget(const Exp* node, uint8_t flags);
  void AssignedRead(const Exp* node, uint8_t flags);
  void RegisterAssignment(const Exp* node, uint8_t flags);
  bool IsIncrementOf(const Exp* node) const;
  void CloneDepth(const Exp* depth, uint8_t flags);
  void StartDrag(const Exp* node, uint8_t flags);
  void Goto(const Exp* node, uint8_t flags);
  void TellTarget(const Exp* node, uint8_t flags);
  void GetURL(const Exp* node, uint8_t flags);
  // throw, extends and implements.
  bool ClassStatement(const Exp* node, uint8_t flags);
  void GetURL2(const Exp* node, uint8_t flags);
  void LevelClip(const Exp* target, int levelKind, uint8_t flags);
  void UrlTarget(const UrlCall& call, const Exp* target, uint8_t flags);

  // ---- control structures (ConstructStr5.cpp) ----
  void Construct(const Exp* node, uint8_t flags);
  void Preamble(const Exp* node, int32_t last, int32_t first, bool skipComputed);
  void IfElse(const Exp* node, uint8_t flags);
  void Switch(const Exp* node, uint8_t flags);
  void Conditional(const Exp* node, uint8_t flags);
  // The left operand of && (kind And) or || (kind Or).
  void ShortCircuitOperand(const Exp* left, int32_t kind);
  void BlockAction(const Exp* node, uint8_t flags);
  void FunctionBlock(const Exp* node);
  void TryBlock(const Exp* node);
  void Jump(const Exp* node);

  // The text of movie bytes as UTF-8.
  std::string Shown(const std::string& bytes) const;
  std::string ActTextOf(const Act* act) const;

  MyText& out_;
  const ColorSlots& c_;
  bool forced_;
  int swfVersion_;
  std::vector<Task> tasks_;
  std::vector<Task> seq_;
  std::vector<std::string> texts_;
  std::vector<int32_t> freeTexts_;
  std::vector<BlockFrame> blocks_;
  std::vector<const Act*>* shown_;
};

}  // namespace trevanne
