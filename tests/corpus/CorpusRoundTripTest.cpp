// Every real movie loads without a critical error, saves, reloads, and saves again to the same
// bytes; the copy keeps the timeline tags of every frame in order and every character that a
// placement, an export or an init clip uses.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "model/AssetTags.h"
#include "model/DisplayTags.h"
#include "model/Flash.h"
#include "model/MovieDump.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "tests/support/Corpus.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SwfBuilder.h"

namespace trevanne {
namespace {

// The timeline tags of every frame (main timeline, then each sprite in dictionary order), as
// names with the values that survive a save unchanged.
std::vector<std::string> TimelineOf(const FrameList& frames, const std::string& where) {
  std::vector<std::string> lines;
  for (int32_t i = 1; i <= frames.Count(); ++i) {
    const Frame* frame = frames.GetFrame(i);
    lines.push_back(where + " frame " + std::to_string(i));
    for (int32_t k = 1; k <= frame->Count(); ++k) {
      Tag* tag = frame->GetTag(k);
      std::string line = TagName(tag->TagID);
      if (auto* p = dynamic_cast<PlaceObject2Tag*>(tag)) {
        line += " depth " + std::to_string(p->Depth) + " flags " + std::to_string(p->Flags) +
                " uses " + std::to_string(p->Character.IdAsRead) + " name " + p->Name;
      } else if (auto* p1 = dynamic_cast<PlaceObjectTag*>(tag)) {
        line += " depth " + std::to_string(p1->Depth) + " uses " +
                std::to_string(p1->Character.IdAsRead);
      } else {
        const std::vector<uint8_t> body = tag->BodyBytes();
        line += " body " + std::string(body.begin(), body.end());
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// The IDs a timeline's placements use.
std::set<int32_t> PlacedIn(const FrameList& frames) {
  std::set<int32_t> used;
  for (oBaseObj* f : frames.Items()) {
    for (oBaseObj* t : static_cast<Frame*>(f)->Items()) {
      if (const auto* p = dynamic_cast<const PlaceObject2Tag*>(t)) {
        if (p->Has(PlaceObject2Tag::HasCharacter)) used.insert(p->Character.IdAsRead);
      } else if (const auto* p1 = dynamic_cast<const PlaceObjectTag*>(t)) {
        used.insert(p1->Character.IdAsRead);
      }
    }
  }
  return used;
}

// Characters that the main timeline, an export or an init clip uses, and, through the
// timelines of the sprites among them, what those sprites use.
std::set<int32_t> UsedCharacters(const Flash& movie) {
  const Dict& dict = movie.MovieDict;
  std::set<int32_t> used = PlacedIn(movie.Frames);
  for (oBaseObj* obj : dict.SpeTags().Items()) {
    const auto* tag = static_cast<const Tag*>(obj);
    if ((tag->TagID == TagCode::ExportAssets || tag->TagID == TagCode::InitClip) &&
        tag->ReferencedChrID() != -1)
      used.insert(tag->ReferencedChrID());
  }
  std::vector<int32_t> work(used.begin(), used.end());
  while (!work.empty()) {
    const int32_t id = work.back();
    work.pop_back();
    if (const auto* sprite = dynamic_cast<const DefineSpriteTag*>(dict.FindChrTag(id))) {
      for (int32_t inner : PlacedIn(sprite->Frames)) {
        if (used.insert(inner).second) work.push_back(inner);
      }
    }
  }
  return used;
}

// The main timeline, then the timelines of the sprites in use, by ID (a save may write
// definitions in another order).
std::vector<std::string> AllTimelines(const Flash& movie, const std::set<int32_t>& used) {
  std::vector<std::string> lines = TimelineOf(movie.Frames, "main");
  for (int32_t id : used) {
    if (const auto* sprite = dynamic_cast<const DefineSpriteTag*>(movie.MovieDict.FindChrTag(id))) {
      const auto more = TimelineOf(sprite->Frames, "sprite " + std::to_string(id));
      lines.insert(lines.end(), more.begin(), more.end());
    }
  }
  return lines;
}

std::set<int32_t> DefinedCharacters(const Flash& movie) {
  std::set<int32_t> ids;
  for (oBaseObj* obj : movie.MovieDict.ChrTags().Items())
    ids.insert(static_cast<const Tag*>(obj)->ChrID);
  return ids;
}

// The dump as blocks: the header and the timeline as they stand, the character and special
// blocks sorted, since a save may write definitions in another order.
std::vector<std::string> DumpBlocks(Flash& movie) {
  const std::string text = DumpMovie(movie, false);
  std::vector<std::string> fixed, movable;
  std::string block;
  const auto finish = [&] {
    if (block.empty()) return;
    const bool isDefinition =
        block.rfind("character\n", 0) == 0 || block.rfind("special\n", 0) == 0;
    (isDefinition ? movable : fixed).push_back(block);
    block.clear();
  };
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start + 1);
    if (!line.empty() && line[0] != ' ') finish();
    block += line;
    start = end == std::string::npos ? text.size() : end + 1;
  }
  finish();
  std::sort(movable.begin(), movable.end());
  fixed.insert(fixed.end(), movable.begin(), movable.end());
  return fixed;
}

class CorpusRoundTripTest : public test::ModelTest,
                            public testing::WithParamInterface<std::string> {
 protected:
  // Loads name and checks that nothing critical was logged.
  void Load(const std::string& name, Flash& movie) {
    Errors().ResetErrors();
    bool cancelled = true;
    movie.LoadFromFile(name, cancelled);
    ASSERT_FALSE(cancelled) << name;
    for (const std::string& line : Log())
      EXPECT_EQ(line.find("[Critical Error]"), std::string::npos) << name << ": " << line;
    EXPECT_TRUE(platform.questions.empty()) << name << ": " << platform.questions.front();
  }
};

TEST_P(CorpusRoundTripTest, EveryMovieSurvivesASave) {
  const std::string& name = GetParam();
  REQUIRE_CORPUS_MOVIE(name, "corpus");
  Flash original;
  ASSERT_NO_FATAL_FAILURE(Load(name, original));
  test::TempFile first("corpus-first.swf"), second("corpus-second.swf");
  original.SaveToFile(first.path(), true);
  Flash copy;
  ASSERT_NO_FATAL_FAILURE(Load(first.path(), copy));
  copy.SaveToFile(second.path(), true);
  EXPECT_EQ(first.read(), second.read()) << "saving is not idempotent";

  EXPECT_EQ(DumpBlocks(original), DumpBlocks(copy));
  const std::set<int32_t> used = UsedCharacters(original);
  EXPECT_EQ(AllTimelines(original, used), AllTimelines(copy, used));
  const std::set<int32_t> before = DefinedCharacters(original), after = DefinedCharacters(copy);
  for (int32_t id : used) {
    if (before.count(id)) {
      EXPECT_TRUE(after.count(id)) << "lost character " << id;
    }
  }
}

INSTANTIATE_CORPUS_TESTS(CorpusRoundTripTest, "corpus");

}  // namespace
}  // namespace trevanne
