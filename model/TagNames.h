// The names that views, messages, file names and script headers show for tag codes, symbol
// categories, button conditions and clip events, and the one-line descriptions of symbols and
// special tags. Pure functions of their inputs.
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

class Tag;

std::string TagName(uint32_t code);
std::string CategoryName(uint32_t code);
int CategoryOf(uint32_t code);

std::string KeyName(int key);
std::string ButtonEventNames(uint32_t condition, bool scriptStyle);
std::string ButtonTransitionNames(uint32_t condition, bool scriptStyle);
std::string ButtonStateNames(uint32_t stateFlags);
// handlerKeyword receives "onClipEvent", "on" or "onClipEvent/on".
std::string ClipEventNames(uint32_t eventFlags, int keyCode, std::string& handlerKeyword);

std::string SymbolText(const Tag* tag);
std::string SpecialTagText(Tag* tag);
std::string SymbolDetails(const Tag* tag);

}  // namespace trevanne
