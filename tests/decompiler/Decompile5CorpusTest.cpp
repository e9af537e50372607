// Every script of the real movies through the Flash 5/6 decompiler: no exception escapes, no
// action that makes a statement is missing from the text, and the scripts whose text holds an
// error marker, an unstructured branch or a value never used are listed. A script that falls
// back to its p-code listing fails unless it is on the list of known ones.
// TREVANNE_DUMP_DECOMPILED=folder writes each movie's text there, for reading.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions/Act.h"
#include "actions/ActScript.h"
#include "actions/ActionCodes.h"
#include "actions/ActionTable.h"
#include "actions/ClipActions.h"
#include "actions/PcodeText.h"
#include "core/MyText.h"
#include "decompiler/Decompile.h"
#include "decompiler/Decompile5.h"
#include "decompiler/Exp.h"
#include "model/ActionTags.h"
#include "model/ButtonTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "model/SpriteTags.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/MovieScripts.h"

namespace trevanne {
namespace {

using test::MovieScript;
using test::ScriptsOf;

// Actions that make a statement or a structure of their own, read off the action table: those
// that leave nothing on the stack, but for the ones that only end, discard, jump, store or declare,
// and function definitions. Each must show in the text.
bool MakesStatement(uint16_t code) {
  const ActionRow* row = FindActionRow(code);
  if (!row || row->status != ActionStatus::Known) return true;
  switch (code) {
    case AC::End:
    case AC::Pop:  // the statement is the expression it discards
    case AC::Jump:
    case AC::ConstantPool:
    case AC::StoreRegister:
      return false;
    case AC::DefineFunction:
    case AC::DefineFunction2:
      return true;
    default:
      return row->pushes == 0;
  }
}

// The actions of the decoded blocks, as the decoder left them for the printer.
std::set<const Act*> DecodedActions(tActScript& script) {
  const int32_t count = script.Count();
  ExpPool pool(NodeBudget(count), WorkBudget(count));
  Exp* result = pool.New();
  DecodeActSrc(&script, result);
  std::set<const Act*> found;
  std::set<const Exp*> seen;
  std::vector<const Exp*> pending{result};
  while (!pending.empty()) {
    const Exp* node = pending.back();
    pending.pop_back();
    if (!node || !seen.insert(node).second) continue;
    if (node->Action) found.insert(node->Action);
    pending.insert(pending.end(), node->Subs().begin(), node->Subs().end());
  }
  return found;
}

// The omissions of the text: a Play folded into the goto before it, and the for-in clean-up
// loop (push null, equals, not, a branch back to the push).
bool MayBeOmitted(tActScript& script, int32_t i) {
  const auto code = [&](int32_t k) { return k >= 1 ? script.GetAct(k)->ActionID : -1; };
  if (code(i) == 0x06) return code(i - 1) == 0x81 || code(i - 1) == 0x8C;
  if (code(i) == 0x9D && i > 3)
    return code(i - 1) == 0x12 && code(i - 2) == 0x49 && code(i - 3) == 0x96 &&
           script.GetAct(i)->GetLink() == script.GetAct(i - 3);
  return false;
}

// Scripts that show as their p-code listing, and why; any other script that does is a failure.
const std::set<std::string> kPcodeScripts = {};

class Decompile5CorpusTest : public test::ModelTest,
                             public testing::WithParamInterface<std::string> {};

TEST_P(Decompile5CorpusTest, EveryScriptDecompilesWithoutLosingAStatement) {
  const std::string& file = GetParam();
  REQUIRE_CORPUS_MOVIE(file, "corpus");
  const char* dumpFolder = std::getenv("TREVANNE_DUMP_DECOMPILED");
  std::map<std::string, std::vector<std::string>> kinds;  // kind of oddity -> scripts
  Flash movie;
  bool cancelled = false;
  try {
    movie.LoadFromFile(file, cancelled);
  } catch (const MyException&) {
  }
  std::string dump;
  for (const MovieScript& s : ScriptsOf(movie)) {
    const std::string where = file.substr(file.rfind('/') + 1) + " " + s.where;
    StringListTarget lines;
    MyText writer(lines, false);
    std::vector<const Act*> shown;
    // Movies of version 4 and less show as Flash 5 text, as the program does by default.
    const bool forced = movie.Version() <= 4;
    ASSERT_NO_THROW(DecompileFlash5(*s.script, writer, forced, &shown)) << where;
    std::string text;
    for (const std::string& line : lines.Lines) text += line + "\n";
    dump += "---- " + where + "\n" + text;
    const bool pcode = !lines.Lines.empty() && lines.Lines[0].rfind(" ", 0) == 0 &&
                       lines.Lines[0].find('\t') != std::string::npos;
    if (pcode) {
      // The fallback marks every action as shown: a listing proves nothing about statements.
      if (!kPcodeScripts.count(where)) ADD_FAILURE() << where << " shows as p-code\n" << text;
      Errors().ResetErrors();
      continue;
    }
    if (text.find("/* Error") != std::string::npos) kinds["error marker"].push_back(where);
    if (text.find("// not popped") != std::string::npos) kinds["not popped"].push_back(where);
    if (text.find("// branch") != std::string::npos ||
        text.find("/* branchIfTrue") != std::string::npos)
      kinds["unstructured branch"].push_back(where);
    const std::set<const Act*> printed(shown.begin(), shown.end());
    const std::set<const Act*> decoded = DecodedActions(*s.script);
    for (int32_t i = 1; i <= s.script->Count(); ++i) {
      const Act* act = s.script->GetAct(i);
      if (!MakesStatement(act->ActionID) || MayBeOmitted(*s.script, i)) continue;
      if (!decoded.count(act))
        ADD_FAILURE() << where << ": action " << i << " (" << ActText(act)
                      << ") missing from the decoded blocks\n"
                      << text;
      else if (!printed.count(act))
        ADD_FAILURE() << where << ": action " << i << " (" << ActText(act) << ") missing\n" << text;
    }
    Errors().ResetErrors();
  }
  if (dumpFolder) {
    std::ofstream(std::string(dumpFolder) + "/" + file.substr(file.rfind('/') + 1) + ".as") << dump;
  }
  for (const auto& [kind, where] : kinds) {
    std::printf("  %zu with %s\n", where.size(), kind.c_str());
    for (const std::string& w : where) std::printf("    %s\n", w.c_str());
  }
}

INSTANTIATE_CORPUS_TESTS(Decompile5CorpusTest, "corpus");

}  // namespace
}  // namespace trevanne
