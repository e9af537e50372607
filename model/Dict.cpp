/*
 * Keeps a movie's tags in two lists, characters and specials, and writes them so that a tag
 * follows what it depends on and goes out at most once in an export. Maps beside the lists answer
 * lookups by virtual key, character ID and tag code. After reading, ResolveRelated links special
 * tags to their characters; PrepareExport must run before an export to reset the marks. Exporting
 * is recursive: a tag being written calls back into the dictionary for its dependencies and
 * related tags, while DepthGuard counts the levels.
 */
#include "model/Dict.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "model/AssetTags.h"
#include "model/ControlTags.h"
#include "model/TagNames.h"
#include "swf/SwfStream.h"

namespace trevanne {
namespace {

// Beyond this depth of nested exports the stack itself is at risk, whatever the user answers
// to the recursion question; real movies stay far below it.
constexpr int32_t kHardRecursionLimit = 2000;

// Codes below 131 keep the keys of different characters apart. Larger ones can meet: key 1000 with
// code 148 and key 1001 with code 17 both give 131148. FindRelatedSpeTag therefore compares both
// values again.
uint64_t RelatedKey(uint16_t code, VirKey virID) {
  return static_cast<uint64_t>(virID) * 131 + code;
}

// Returned by reference where there is no entry, so callers can loop without a test.
const std::vector<Tag*> kNoTags;

bool BelongsToACharacter(uint16_t code) {
  switch (code) {
    case TagCode::DefineFontInfo:
    case TagCode::DefineButtonSound:
    case TagCode::DefineButtonCXForm:
    case TagCode::ExportAssets:
    case TagCode::InitClip:
    case TagCode::NewFontInfo:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Counts one level of nested export for as long as it lives.
class Dict::DepthGuard {
 public:
  explicit DepthGuard(Dict& dict) : dict_(dict) {
    // The limit starts at 50, so the question comes at level 51. If the user goes on, it rises to
    // 75 and the next question comes at level 76.
    if (++dict_.Depth > dict_.MaxRecursion) {
      try {
        if (dict_.Depth > kHardRecursionLimit)
          CriticalError("Dict.ExportVirTagTo:Recursion too deep");
        AskContinue("Dict.ExportVirTagTo:Recursion>MaxRecursion");
      } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the level has to
        // be taken back here.
        --dict_.Depth;
        throw;
      }
      dict_.MaxRecursion += 25;
    }
  }
  ~DepthGuard() { --dict_.Depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  Dict& dict_;
};

void Dict::TagList::DetachChild(oBaseObj* child) {
  ObjList::DetachChild(child);
  // The maps hold plain pointers and would otherwise still lead to the tag that left the list.
  dict_->RebuildIndexes();
}

Dict::Dict() {
  ObjectID = ObjID::Dict;
  Header.Parent = this;
  chrTags_.Parent = this;
  speTags_.Parent = this;
  chrTags_.SetDelta(512);
  speTags_.SetDelta(64);
}

void Dict::Clear() {
  chrTags_.Clear();
  speTags_.Clear();
  Header.Clear();
  Depth = 0;
  MaxRecursion = 50;
  // Comes after the lists are emptied, as the maps still point to the tags they held.
  RebuildIndexes();
}

void Dict::RebuildIndexes() {
  byVirID_.clear();
  firstByChrID_.clear();
  specialsByCode_.clear();
  for (oBaseObj* obj : chrTags_.Items()) IndexChrTag(static_cast<Tag*>(obj));
  for (oBaseObj* obj : speTags_.Items()) IndexSpeTag(static_cast<Tag*>(obj));
  relatedIndexValid_ = false;
}

void Dict::IndexChrTag(Tag* tag) {
  byVirID_.emplace(tag->VirID, tag);
  // emplace keeps an existing entry: of two characters with the same ID, the first added is found
  // by ID and the later one only by its virtual key.
  firstByChrID_.emplace(tag->ChrID, tag);
}

void Dict::IndexSpeTag(Tag* tag) {
  // Keeps the order of adding, so FindSpeTag returns the earliest tag of a code.
  specialsByCode_[tag->TagID].push_back(tag);
}

void Dict::AddChrTag(Tag* tag) {
  if (!tag) CriticalError("Dict.AddChrTag:invalid pointer");
  if (!As<Tag>(tag)) CriticalError("Dict.AddChrTag:Unexpected ObjectID");
  if (tag->ChrID == -1) CriticalError("Dict.AddChrTag:invalid ChrID");
  // The address is unique among live tags and not 0, which leaves 0 free to mean no character. It
  // must be set before IndexChrTag, which uses it as a key. ChrID has to be final by then too.
  tag->VirID = reinterpret_cast<VirKey>(tag);
  if (tag->TagDict && tag->TagDict != this) Warning("addchrtag:dict<>self");
  chrTags_.AddObj(tag);
  IndexChrTag(tag);
}

void Dict::AddSpeTag(Tag* tag) {
  if (!tag) CriticalError("Dict.AddSpeTag:invalid pointer");
  if (!As<Tag>(tag)) CriticalError("Dict.AddSpeTag:Unexpected ObjectID");
  if (tag->TagID == TagCode::ExportAssets) {
    const auto* added = static_cast<const ExportAssetsTag*>(tag);
    // A repeated export stays in the list but disabled, and ExportRelatedTagTo then marks it
    // without writing it. The new tag is not indexed yet, so it is not compared with itself.
    for (Tag* other : SpecialsOfCode(TagCode::ExportAssets)) {
      if (added->SameExportAs(*static_cast<const ExportAssetsTag*>(other))) {
        tag->Enabled = false;
        break;
      }
    }
  }
  tag->TagDict = this;
  speTags_.AddObj(tag);
  IndexSpeTag(tag);
  relatedIndexValid_ = false;
}

Tag* Dict::TakeTag(Tag* tag) {
  for (TagList* list : {&chrTags_, &speTags_}) {
    const int32_t no = list->IndexOf(tag);
    // Positions start at 1, so anything above 0 means the tag is in this list.
    if (no > 0) {
      list->TakeObj(no);
      RebuildIndexes();
      return tag;
    }
  }
  return nullptr;
}

Tag* Dict::GetChrTag(int32_t no) const {
  return chrTags_.GetAs<Tag>(no);
}

Tag* Dict::GetSpeTag(int32_t no) const {
  return speTags_.GetAs<Tag>(no);
}

Tag* Dict::FindByVirID(VirKey virID) const {
  if (virID == 0) return nullptr;
  const auto it = byVirID_.find(virID);
  return it == byVirID_.end() ? nullptr : it->second;
}

int32_t Dict::ChrIDOfVirID(VirKey virID) const {
  const Tag* tag = FindByVirID(virID);
  return tag ? tag->ChrID : -1;
}

Tag* Dict::FindChrTag(int32_t chrID) const {
  if (chrID == -1) return nullptr;
  const auto it = firstByChrID_.find(chrID);
  return it == firstByChrID_.end() ? nullptr : it->second;
}

VirKey Dict::VirIDOfChrID(int32_t chrID) const {
  const Tag* tag = FindChrTag(chrID);
  return tag ? tag->VirID : 0;
}

const std::vector<Tag*>& Dict::SpecialsOfCode(uint16_t code) const {
  const auto it = specialsByCode_.find(code);
  return it == specialsByCode_.end() ? kNoTags : it->second;
}

Tag* Dict::FindSpeTag(uint16_t code) const {
  const auto& tags = SpecialsOfCode(code);
  return tags.empty() ? nullptr : tags.front();
}

// Built on demand because links can be set after a tag was added. Code that changes RelatedVirID
// of a tag in the list must clear relatedIndexValid_, as ResolveRelated does.
void Dict::RebuildRelatedIndex() const {
  related_.clear();
  for (oBaseObj* obj : speTags_.Items()) {
    auto* tag = static_cast<Tag*>(obj);
    if (tag->RelatedVirID != 0) related_[RelatedKey(tag->TagID, tag->RelatedVirID)].push_back(tag);
  }
  relatedIndexValid_ = true;
}

const std::vector<Tag*>& Dict::RelatedSpeTags(uint16_t code, VirKey virID) const {
  if (virID == 0) return kNoTags;
  if (!relatedIndexValid_) RebuildRelatedIndex();
  const auto it = related_.find(RelatedKey(code, virID));
  if (it == related_.end()) return kNoTags;
  return it->second;
}

Tag* Dict::FindRelatedSpeTag(uint16_t code, VirKey virID) const {
  for (Tag* tag : RelatedSpeTags(code, virID)) {
    if (tag->TagID == code && tag->RelatedVirID == virID) return tag;
  }
  return nullptr;
}

std::string Dict::BkgColorHex() const {
  // The first background colour in the movie counts; white stands in when there is none.
  for (Tag* tag : SpecialsOfCode(TagCode::SetBkgColor)) {
    if (const auto* color = As<SetBkgColorTag>(tag)) return color->Color.HexText();
  }
  return "FFFFFF";
}

std::string Dict::ExportNamesOf(const Tag* tag) const {
  if (!tag || tag->ChrID == -1) return {};
  std::vector<std::string> names;
  for (Tag* other : SpecialsOfCode(TagCode::ExportAssets)) {
    const auto* exported = static_cast<const ExportAssetsTag*>(other);
    // Compares IDs as read, so the names are found even before ResolveRelated has run. Repeats are
    // dropped: a, b, a gives "a, b".
    if (exported->Asset.IdAsRead != tag->ChrID) continue;
    if (std::find(names.begin(), names.end(), exported->AssetName) == names.end())
      names.push_back(exported->AssetName);
  }
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Call this once the characters are in, or IDs of later ones are reported as missing. Links
// already made while reading are kept. A tag whose character is not found keeps 0 and is not
// reached by the related exports.
void Dict::ResolveRelated() {
  for (oBaseObj* obj : speTags_.Items()) {
    auto* tag = static_cast<Tag*>(obj);
    if (!BelongsToACharacter(tag->TagID) || tag->RelatedVirID != 0) continue;
    const int32_t id = tag->ReferencedChrID();
    if (id == -1) continue;
    const VirKey vir = VirIDOfChrID(id);
    if (vir != 0)
      tag->RelatedVirID = vir;
    else
      Warning("Related Character " + std::to_string(id) + " not found for " + TagName(tag->TagID));
  }
  relatedIndexValid_ = false;
}

void Dict::PrepareExport() {
  for (TagList* list : {&chrTags_, &speTags_}) {
    for (oBaseObj* obj : list->Items()) {
      auto* tag = static_cast<Tag*>(obj);
      // Without this a second export would skip what the first one wrote.
      tag->Exported = false;
      tag->PrepareExport();
    }
  }
  Depth = 0;
  // Takes back what DepthGuard added during an earlier export.
  MaxRecursion = 50;
}

void Dict::ExportVirTagTo(VirKey virID, SwfStream& s) {
  DepthGuard depth(*this);
  if (!WriteCharacter(virID, s)) return;
  // Also asked for when the character was written earlier, for example by ExportCharacterTo, which
  // leaves its export names out.
  ExportRelatedTagTo(TagCode::ExportAssets, virID, s);
}

void Dict::ExportCharacterTo(VirKey virID, SwfStream& s) {
  DepthGuard depth(*this);
  WriteCharacter(virID, s);
}

bool Dict::WriteCharacter(VirKey virID, SwfStream& s) {
  Tag* tag = FindByVirID(virID);
  if (!tag) {
    // A key of 0 is no reference at all and passes silently; any other unknown key is reported.
    if (virID != 0) Warning("Dict.ExportVirtualTagTo: tag not in dictionary");
    return false;
  }
  // If the observer stands in for the tag, it is neither marked nor written here, but the result
  // is still true.
  if (!tag->Exported && !(observer_ && observer_->StandsInFor(tag))) MarkAndWrite(tag, s);
  return true;
}

void Dict::MarkAndWrite(Tag* tag, SwfStream& s) {
  // Marked before writing: a character that leads back to itself through its dependencies then
  // finds the mark and the recursion ends.
  tag->Exported = true;
  if (observer_) observer_->Marked(tag);
  WriteWithRelated(tag, s);
}

void Dict::WriteWithRelated(Tag* tag, SwfStream& s) {
  if (!observer_) {
    tag->ExportWithRelated(s);
    return;
  }
  // The same steps as Tag::ExportWithRelated, with the observer told of each.
  ExportObserver* observer = observer_;
  observer->Entering(tag);
  try {
    tag->ExportPreTagsTo(s);
    // Taken after the dependencies, so the observer gets the start of this tag's own bytes.
    const int32_t start = s.Pos();
    tag->ExportTo(s);
    observer->Written(tag, s, start);
    tag->ExportPostTagsTo(s);
  } catch (...) {
    // Keeps Entering and Leaving paired when writing fails.
    observer->Leaving(tag);
    throw;
  }
  observer->Leaving(tag);
}

void Dict::ExportSpecialTagTo(uint16_t code, SwfStream& s, bool warnIfMissing) {
  DepthGuard depth(*this);
  Tag* tag = FindSpeTag(code);
  if (!tag) {
    if (warnIfMissing) Warning("Dict.ExportSpecialTagTo:tag not found in dict");
    return;
  }
  if (tag->Exported) return;
  MarkAndWrite(tag, s);
}

void Dict::ExportAllSpecialTagsTo(uint16_t code, SwfStream& s) {
  DepthGuard depth(*this);
  // A copy: writing a tag may register nothing here, but it must not see the list move.
  const std::vector<Tag*> tags = SpecialsOfCode(code);
  for (Tag* tag : tags) {
    if (!tag->Exported) MarkAndWrite(tag, s);
  }
}

void Dict::ExportTagTo(Tag* tag, SwfStream& s) {
  DepthGuard depth(*this);
  if (!tag->Exported) MarkAndWrite(tag, s);
}

void Dict::ExportRelatedTagTo(uint16_t code, VirKey virID, SwfStream& s) {
  DepthGuard depth(*this);
  // A copy, because a nested lookup may rebuild the related index while the tags are being
  // written.
  const std::vector<Tag*> tags = RelatedSpeTags(code, virID);
  for (Tag* tag : tags) {
    if (tag->Exported) continue;
    // Set for disabled tags too, so they count as dealt with although nothing is written.
    tag->Exported = true;
    if (observer_) observer_->Marked(tag);
    if (tag->Enabled) WriteWithRelated(tag, s);
  }
}

void Dict::ExportRelatedPreTagTo(uint16_t code, VirKey virID, bool warnIfMissing, SwfStream& s) {
  DepthGuard depth(*this);
  Tag* tag = FindRelatedSpeTag(code, virID);
  if (!tag) {
    if (warnIfMissing) Warning("Dict.ExportRelatedPreTagTo:tag not found in dict");
    return;
  }
  // The tag itself stays unmarked, so ExportRelatedTagTo can still write it after the character.
  tag->ExportPreTagsTo(s);
}

}  // namespace trevanne
