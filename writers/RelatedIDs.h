// What every character of a dictionary depends on, all at once: each character's RelatedIDs
// as Tag::FindRelatedIDs gives them (the IDs of what the writer emits with the character, read
// back from the records written), without writing a dependency once for every character that
// shares it. Each character's export is learnt in its own pass and replayed wherever a later
// character needs it, so the work follows the size of the movie and of the lists it yields.
#pragma once

#include <cstdint>
#include <functional>

namespace trevanne {

class Dict;

// Chains of nested characters make the lists grow with the square of the characters; beyond
// this many IDs in all (some 400 MB with the library's texts) they are not made.
inline constexpr int64_t kMaxRelatedIDs = int64_t{1} << 25;

// Fills RelatedIDs() of every character of dict, in dictionary order; progress(done, count)
// after each. More than limit IDs in all are a critical error. Leaves every tag unmarked for
// the next export.
void FindAllRelatedIDs(Dict& dict,
                       const std::function<void(int32_t done, int32_t count)>& progress = {},
                       int64_t limit = kMaxRelatedIDs);

}  // namespace trevanne
