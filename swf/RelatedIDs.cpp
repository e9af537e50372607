#include "swf/RelatedIDs.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "swf/ExportSwitches.h"
#include "swf/oDict.h"
#include "swf/oFrame.h"
#include "swf/oSwfStream.h"

namespace trevanne {
namespace {

// The IDs that one written record yields when it is read back on its own: the characters it
// defines (with those of a sprite's body first, as the reader registers them), and the special
// tags that carry an ID.
struct ReadBack {
  std::vector<uint16_t> Characters, Specials;
};

// One step of an export as it went: a tag marked as written, a tag's record written, or a
// character's whole export replayed from what was learnt of it.
struct Step {
  enum Kind : uint8_t { Mark, Write, Replay };
  Kind kind;
  Tag* tag;
};

// What a character's export (the character marked, then written with what it needs) does
// when nothing is written yet.
struct LearntExport {
  std::vector<Step> steps;
  std::vector<Tag*> marks;  // sorted: every tag it marks
};

// Replaying a learnt export where some tags are already written gives what exporting it there
// would give, as long as none of the tags it marks is still being written: each tag written
// before it then took all it needs with it, so the export skips exactly those. A tag still
// being written means a cycle through the export, and then the export runs for real.
class Collector final : public ExportObserver {
 public:
  explicit Collector(Dict& dict) : dict_(dict) { dict_.SetExportObserver(this); }
  ~Collector() override { dict_.SetExportObserver(nullptr); }
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  // What Tag::FindRelatedIDs would find for root, into its RelatedIDs.
  void Collect(Tag* root);

 private:
  bool StandsInFor(Tag* character) override;
  void Marked(Tag* tag) override {
    marked_.push_back(tag);
    steps_.push_back({Step::Mark, tag});
  }
  void Entering(Tag* tag) override { writing_.push_back(tag); }
  void Written(Tag* tag, SwfStream& s, int32_t start) override {
    readBacks_.push_back(&ReadBackOf(tag, s, start));
    steps_.push_back({Step::Write, tag});
  }
  void Leaving(Tag*) override { writing_.pop_back(); }

  void ExportRoot(Tag* root);
  void Replay(const LearntExport& learnt);
  const ReadBack& ReadBackOf(Tag* tag, const SwfStream& s, int32_t start);
  void Learn(Tag* root);
  void Unmark();

  Dict& dict_;
  std::unordered_map<const Tag*, LearntExport> learnt_;
  std::unordered_map<const Tag*, ReadBack> readBack_;  // elements stay put as it grows
  // The pass of one character.
  Tag* root_ = nullptr;
  bool rootAgain_ = false;  // a dependency exported the character itself once more
  SwfStream scratch_;
  std::vector<Step> steps_;
  std::vector<Tag*> marked_;
  std::vector<Tag*> writing_;
  std::vector<const ReadBack*> readBacks_;  // of every record written, in writing order
  std::unordered_set<const Tag*> replayedMarks_;
};

void Collector::Collect(Tag* root) {
  WordList& ids = root->RelatedIDs();
  ids.Clear();
  root_ = root;
  rootAgain_ = false;
  steps_.clear();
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
  const std::vector<Tag*>& marks = it->second.marks;
  for (Tag* tag : writing_) {
    if (std::binary_search(marks.begin(), marks.end(), tag)) return false;
  }
  steps_.push_back({Step::Replay, character});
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
    const Step step = current->steps[next++];
    switch (step.kind) {
      case Step::Mark:
        if (!step.tag->Exported) {
          step.tag->Exported = true;
          marked_.push_back(step.tag);
          replayedMarks_.insert(step.tag);
        }
        break;
      case Step::Write:
        if (replayedMarks_.erase(step.tag)) readBacks_.push_back(&readBack_.at(step.tag));
        break;
      case Step::Replay:
        if (!step.tag->Exported) stack.emplace_back(&learnt_.at(step.tag), 0);
        break;
    }
  }
  replayedMarks_.clear();
}

const ReadBack& Collector::ReadBackOf(Tag* tag, const SwfStream& s, int32_t start) {
  if (const auto it = readBack_.find(tag); it != readBack_.end()) return it->second;
  ReadBack back;
  const int32_t end = s.Pos();
  if (end > start) {
    SwfStream record;
    record.WriteBytes(s.Data() + start - 1, end - start);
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
  LearntExport learnt;
  learnt.steps.reserve(steps_.size() + 1);
  learnt.steps.push_back({Step::Mark, root});
  learnt.steps.insert(learnt.steps.end(), steps_.begin(), steps_.end());
  learnt.marks = marked_;
  learnt.marks.push_back(root);
  std::sort(learnt.marks.begin(), learnt.marks.end());
  learnt.marks.erase(std::unique(learnt.marks.begin(), learnt.marks.end()), learnt.marks.end());
  learnt_.insert_or_assign(root, std::move(learnt));
}

// Back to nothing written, as PrepareExport leaves it, for the tags this pass touched only.
void Collector::Unmark() {
  for (Tag* tag : marked_) {
    tag->Exported = false;
    tag->PrepareExport();
  }
  marked_.clear();
  replayedMarks_.clear();
  writing_.clear();
  dict_.Depth = 0;
  dict_.MaxRecursion = 50;
}

}  // namespace

void FindAllRelatedIDs(Dict& dict, const std::function<void(int32_t, int32_t)>& progress) {
  SwitchScope collecting(Switches().CollectingDependencies, true);
  const std::vector<oBaseObj*> characters = dict.ChrTags().Items();
  const auto count = static_cast<int32_t>(characters.size());
  dict.PrepareExport();
  try {
    Collector collector(dict);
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
