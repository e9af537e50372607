// Every script of the real movies through the Flash 5/6 decompiler: no exception escapes, no
// action that makes a statement is missing from the text, and the scripts whose text holds an
// error marker, an unstructured branch or a value never used are counted and listed.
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
#include "actions/ClipActions.h"
#include "actions/PcodeText.h"
#include "core/MyText.h"
#include "decompiler/Decompile5.h"
#include "model/ActionTags.h"
#include "model/ButtonTags.h"
#include "model/Dict.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/Frame.h"
#include "model/SpriteTags.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"

namespace trevanne {
namespace {

struct MovieScript {
  std::string where;
  tActScript* script;
};

void TimelineScripts(const FrameList& frames, const std::string& owner,
                     std::vector<MovieScript>& out) {
  for (int32_t n = 1; n <= frames.Count(); ++n) {
    const Frame* frame = frames.GetFrame(n);
    const std::string at = owner + "frame " + std::to_string(n);
    for (int32_t k = 1; k <= frame->Count(); ++k) {
      Tag* tag = frame->GetTag(k);
      if (auto* doAction = dynamic_cast<DoActionTag*>(tag)) out.push_back({at, &doAction->Script});
      if (auto* place = dynamic_cast<PlaceObject2Tag*>(tag)) {
        for (int32_t h = 1; h <= place->ClipActions.Count(); ++h)
          out.push_back(
              {at + " handler " + std::to_string(h), &place->ClipActions.GetClipAction(h)->Script});
      }
    }
  }
}

std::vector<MovieScript> ScriptsOf(Flash& movie) {
  std::vector<MovieScript> out;
  TimelineScripts(movie.Frames, "", out);
  const Dict& dict = movie.MovieDict;
  for (int32_t i = 1; i <= dict.ChrTags().Count(); ++i) {
    Tag* tag = dict.GetChrTag(i);
    const std::string at = "character " + std::to_string(i) + " ";
    if (auto* sprite = dynamic_cast<DefineSpriteTag*>(tag))
      TimelineScripts(sprite->Frames, at, out);
    if (auto* button = dynamic_cast<DefineButtonTag*>(tag)) out.push_back({at, &button->Script});
    if (auto* button2 = dynamic_cast<DefineButton2Tag*>(tag)) {
      for (int32_t c = 1; c <= button2->Conditions.Count(); ++c)
        out.push_back(
            {at + "condition " + std::to_string(c), &button2->Conditions.GetASWC(c)->Script});
    }
  }
  for (int32_t i = 1; i <= dict.SpeTags().Count(); ++i) {
    if (auto* init = dynamic_cast<InitClipTag*>(dict.GetSpeTag(i)))
      out.push_back({"init clip " + std::to_string(i), &init->Script});
  }
  return out;
}

// Actions that make a statement or a structure of their own: each must show in the text.
bool MakesStatement(uint16_t code) {
  switch (code) {
    case 0x04:
    case 0x05:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x1D:
    case 0x20:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x26:
    case 0x27:
    case 0x28:
    case 0x3C:
    case 0x3E:
    case 0x41:
    case 0x4F:
    case 0x81:
    case 0x83:
    case 0x8A:
    case 0x8B:
    case 0x8C:
    case 0x8D:
    case 0x94:
    case 0x9A:
    case 0x9B:
    case 0x9D:
    case 0x9E:
    case 0x9F:
      return true;
    default:
      return false;
  }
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

class Decompile5CorpusTest : public test::ModelTest {};

TEST_F(Decompile5CorpusTest, EveryScriptDecompilesWithoutLosingAStatement) {
  const std::vector<std::string> movies = test::CorpusMovies();
  if (movies.empty()) GTEST_SKIP() << "no corpus";
  const char* dumpFolder = std::getenv("TREVANNE_DUMP_DECOMPILED");
  int scripts = 0;
  std::map<std::string, std::vector<std::string>> kinds;  // kind of oddity -> scripts
  for (const std::string& file : movies) {
    Flash movie;
    bool cancelled = false;
    try {
      movie.LoadFromFile(file, cancelled);
    } catch (const MyException&) {
    }
    std::string dump;
    for (const MovieScript& s : ScriptsOf(movie)) {
      ++scripts;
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
      if (pcode) kinds["p-code listing"].push_back(where);
      if (text.find("/* Error") != std::string::npos) kinds["error marker"].push_back(where);
      if (text.find("// not popped") != std::string::npos) kinds["not popped"].push_back(where);
      if (text.find("// branch") != std::string::npos ||
          text.find("/* branchIfTrue") != std::string::npos)
        kinds["unstructured branch"].push_back(where);
      std::set<const Act*> seen(shown.begin(), shown.end());
      for (int32_t i = 1; i <= s.script->Count(); ++i) {
        const Act* act = s.script->GetAct(i);
        if (MakesStatement(act->ActionID) && !seen.count(act) && !MayBeOmitted(*s.script, i))
          ADD_FAILURE() << where << ": action " << i << " (" << ActText(act) << ") missing\n"
                        << text;
      }
      Errors().ResetErrors();
    }
    if (dumpFolder) {
      std::ofstream(std::string(dumpFolder) + "/" + file.substr(file.rfind('/') + 1) + ".as")
          << dump;
    }
  }
  EXPECT_GT(scripts, 0);
  std::printf("%d corpus scripts decompiled\n", scripts);
  for (const auto& [kind, where] : kinds) {
    std::printf("  %zu with %s\n", where.size(), kind.c_str());
    for (const std::string& w : where) std::printf("    %s\n", w.c_str());
  }
}

}  // namespace
}  // namespace trevanne
