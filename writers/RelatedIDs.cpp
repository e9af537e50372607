#include "writers/RelatedIDs.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/ErrorManager.h"
#include "model/Dict.h"
#include "model/ExportSwitches.h"
#include "model/Frame.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

// The IDs that one written record yields when it is read back on its own: the characters it
// defines (with those of a sprite's body first, as the reader registers them), and the special
// tags that carry an ID.
struct ReadBack {
  std::vector<uint16_t> Characters, Specials;
};

constexpr int64_t kWorkPerItem = 16;
constexpr int64_t kWorkAlways = int64_t{1} << 22;

struct LearntExport;

// One step of an export as it went: a tag marked as written, with the end of the steps that
// writing it took (all skipped when the tag turns out to be written already); a tag's record
// written; or a character's whole export replayed from what was learnt of it.
struct Step {
  enum Kind : uint8_t { Mark, Write, Replay };
  Kind kind;
  Tag* tag;
  size_t end = 0;                        // of a Mark
  const ReadBack* back = nullptr;        // of a Write
  const LearntExport* learnt = nullptr;  // of a Replay
};

// What a character's export (the character marked, then written with what it needs) does
// when nothing is written yet.
struct LearntExport {
  std::vector<Step> steps;
};

// Replaying a learnt export where some tags are already written gives what exporting it there
// would give: each tag written before took all it needs with it, so the export skips exactly
// those. That holds unless the export leads back to a tag still being written, which makes a
// cycle; but characters are passed in dictionary order, so the first character of a cycle to
// be passed meets its own export again (nothing of the cycle is learnt yet), and a character
// that meets itself is not learnt: no character on a cycle is ever replayed.
class Collector final : public ExportObserver {
 public:
  Collector(Dict& dict, int64_t limit)
      : dict_(dict), limit_(limit), tagCount_(dict.ChrTags().Count() + dict.SpeTags().Count()) {
    dict_.SetExportObserver(this);
  }
  ~Collector() override { dict_.SetExportObserver(nullptr); }
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  // What Tag::FindRelatedIDs would find for root, into its RelatedIDs.
  void Collect(Tag* root);

 private:
  bool StandsInFor(Tag* character) override;
  void Marked(Tag* tag) override {
    Work();
    marked_.push_back(tag);
    steps_.push_back({Step::Mark, tag, steps_.size() + 1});
  }
  // Writing a tag follows its marking at once (the root's mark is the first step).
  void Entering(Tag* tag) override {
    const bool marked =
        !steps_.empty() && steps_.back().kind == Step::Mark && steps_.back().tag == tag;
    writing_.push_back({tag, marked ? steps_.size() - 1 : 0});
  }
  void Written(Tag* tag, SwfStream& s, int32_t start) override {
    const ReadBack* back = &ReadBackOf(tag, s, start);
    readBacks_.push_back(back);
    steps_.push_back({Step::Write, tag, 0, back});
  }
  void Leaving(Tag*) override {
    steps_[writing_.back().markStep].end = steps_.size();
    writing_.pop_back();
  }

  // Counts one step of exporting or replaying. The work follows the IDs found, save for exports
  // full of tags that carry no ID (thousands of font infos of one font): those are refused
  // before they take minutes.
  void Work() {
    if (++work_ > kWorkPerItem * (tagCount_ + found_) + kWorkAlways)
      CriticalError("RelatedIDs.FindAllRelatedIDs:dependencies too complex");
  }
  void ExportRoot(Tag* root);
  void Replay(const LearntExport& learnt);
  const ReadBack& ReadBackOf(Tag* tag, const SwfStream& s, int32_t start);
  void Learn(Tag* root);
  void Unmark();

  Dict& dict_;
  const int64_t limit_;
  const int64_t tagCount_;
  int64_t found_ = 0;  // IDs of all characters so far
  int64_t work_ = 0;
  std::unordered_map<const Tag*, LearntExport> learnt_;
  std::unordered_map<const Tag*, ReadBack> readBack_;  // elements stay put as it grows
  // The pass of one character.
  Tag* root_ = nullptr;
  bool rootAgain_ = false;  // a dependency exported the character itself once more
  SwfStream scratch_;
  std::vector<Step> steps_;  // the first marks the root, for when the export is replayed
  std::vector<Tag*> marked_;
  struct Writing {
    Tag* tag;
    size_t markStep;
  };
  std::vector<Writing> writing_;
  std::vector<const ReadBack*> readBacks_;  // of every record written, in writing order
};

void Collector::Collect(Tag* root) {
  WordList& ids = root->RelatedIDs();
  ids.Clear();
  root_ = root;
  rootAgain_ = false;
  steps_.assign(1, {Step::Mark, root});
  readBacks_.clear();
  writing_.clear();
  scratch_.Clear();
  try {
    ExportRoot(root);
  } catch (...) {
    Unmark();
    throw;
  }
  for (const ReadBack* back : readBacks_) {
    for (uint16_t id : back->Characters) {
      if (id != root->ChrID) ids.AddItem(id);
    }
  }
  for (const ReadBack* back : readBacks_) {
    for (uint16_t id : back->Specials) {
      if (id != root->ChrID) ids.AddItem(id);
    }
  }
  if (!rootAgain_) Learn(root);
  Unmark();
  found_ += ids.Count();
  if (found_ > limit_) CriticalError("RelatedIDs.FindAllRelatedIDs:too many dependencies");
}

// As FindRelatedIDs writes it: the tag with what it needs, the tag itself not marked.
void Collector::ExportRoot(Tag* root) {
  Entering(root);
  try {
    root->ExportPreTagsTo(scratch_);
    const int32_t start = scratch_.Pos();
    root->ExportTo(scratch_);
    Written(root, scratch_, start);
    root->ExportPostTagsTo(scratch_);
  } catch (...) {
    Leaving(root);
    throw;
  }
  Leaving(root);
}

bool Collector::StandsInFor(Tag* character) {
  if (character == root_) {
    rootAgain_ = true;
    return false;
  }
  const auto it = learnt_.find(character);
  if (it == learnt_.end()) return false;
  steps_.push_back({Step::Replay, character, 0, nullptr, &it->second});
  Replay(it->second);
  return true;
}

void Collector::Replay(const LearntExport& learnt) {
  // Learnt exports replay those of their dependencies: a stack, as chains of them go deep.
  std::vector<std::pair<const LearntExport*, size_t>> stack{{&learnt, 0}};
  while (!stack.empty()) {
    auto& [current, next] = stack.back();
    if (next == current->steps.size()) {
      stack.pop_back();
      continue;
    }
    Work();
    const Step& step = current->steps[next++];
    switch (step.kind) {
      case Step::Mark:
        if (step.tag->Exported) {
          next = step.end;
        } else {
          step.tag->Exported = true;
          marked_.push_back(step.tag);
        }
        break;
      case Step::Write:
        readBacks_.push_back(step.back);
        break;
      case Step::Replay:
        if (!step.tag->Exported) stack.emplace_back(step.learnt, 0);
        break;
    }
  }
}

const ReadBack& Collector::ReadBackOf(Tag* tag, const SwfStream& s, int32_t start) {
  if (const auto it = readBack_.find(tag); it != readBack_.end()) return it->second;
  ReadBack back;
  const int32_t end = s.Pos();
  if (end > start) {
    SwfStream record;
    record.WriteBytes(s.DataAt(start, end - start), end - start);
    record.WriteWord(TagCode::ShowFrame << 6);
    record.SetPos(1);
    Frame frame;
    Dict readDict;
    readDict.Header.Version = dict_.Header.Version;
    frame.ImportFrom(record, &readDict, false, record.Size() + 1);
    for (oBaseObj* obj : readDict.ChrTags().Items())
      back.Characters.push_back(static_cast<uint16_t>(static_cast<Tag*>(obj)->ChrID));
    for (oBaseObj* obj : readDict.SpeTags().Items()) {
      const int32_t id = static_cast<Tag*>(obj)->ChrID;
      if (id != -1) back.Specials.push_back(static_cast<uint16_t>(id));
    }
  }
  return readBack_.emplace(tag, std::move(back)).first->second;
}

void Collector::Learn(Tag* root) {
  steps_.front().end = steps_.size();
  learnt_.insert_or_assign(root, LearntExport{std::move(steps_)});
  steps_.clear();
}

// Back to nothing written, as PrepareExport leaves it, for the tags this pass touched only.
void Collector::Unmark() {
  for (Tag* tag : marked_) {
    tag->Exported = false;
    tag->PrepareExport();
  }
  marked_.clear();
  writing_.clear();
  dict_.Depth = 0;
  dict_.MaxRecursion = 50;
}

}  // namespace

void FindAllRelatedIDs(Dict& dict, const std::function<void(int32_t, int32_t)>& progress,
                       int64_t limit) {
  SwitchScope collecting(Switches().CollectingDependencies, true);
  const std::vector<oBaseObj*> characters = dict.ChrTags().Items();
  const auto count = static_cast<int32_t>(characters.size());
  dict.PrepareExport();
  try {
    Collector collector(dict, limit);
    for (int32_t i = 0; i < count; ++i) {
      auto* tag = static_cast<Tag*>(characters[i]);
      if (tag->TagDict == &dict) {
        collector.Collect(tag);
      } else {
        tag->FindRelatedIDs();
      }
      if (progress) progress(i + 1, count);
    }
  } catch (...) {
    dict.PrepareExport();
    throw;
  }
  dict.PrepareExport();
}

}  // namespace trevanne
