// The benchmarks answer every question Yes without a word, as a user opening a large movie
// would.
#include "core/Platform.h"

namespace {

trevanne::HeadlessPlatform quiet(/*quiet=*/true);
const bool installed = (trevanne::SetPlatform(&quiet), true);

}  // namespace
