// One symbol written as a stand-alone movie with every character it needs, in one of three
// views: 0 the symbol only, 1 the symbol placed on the stage, 2 its parts one after another
// (a shape drawn record by record, a button state by state, a sprite's own frames, a font
// glyph by glyph).
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

class Flash;
class oBaseObj;

namespace SymbolView {
inline constexpr int SymbolOnly = 0, Placed = 1, Parts = 2;
}  // namespace SymbolView

// The view that "Save Selected as Swf" writes a symbol of that code in.
int SaveSelectedSymbolMode(uint16_t code);

// Fills movie (cleared first) with the symbol; anything that is not a tag of a movie leaves it
// empty. Scripts are written as actionsMode says (kKeepScripts, kStopScripts,
// kRemoveScripts). A failure leaves in movie what was built before it.
void BuildSymbolMovie(oBaseObj* tag, Flash& movie, uint8_t actionsMode, int mode);
// Builds the symbol's movie and saves it; an existing file is confirmed first unless
// overwrite is set.
void SaveTagSwf(oBaseObj* tag, const std::string& file, bool overwrite, int mode,
                uint8_t actionsMode);

}  // namespace trevanne
