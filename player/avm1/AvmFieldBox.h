// A text field's box as scripts see it: its place, scale and rotation (kept on its instance
// on the display list, so that it is drawn and duplicated there), its size (fitted to its
// text where autoSize asks) and the settings it is drawn with.
#pragma once

#include <utility>
#include <vector>

namespace trevanne::player {
struct DisplayNode;
}

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;

// The instance the field is on its parent's display list; none for a field without one.
player::DisplayNode* FieldNode(AvmMachine& m, AvmObject* field);

// The corners of a text field's box as its parent places it, in twips (its size fitted to its
// text where it sizes itself); none for other objects.
std::vector<std::pair<double, double>> FieldCorners(AvmMachine& m, AvmObject* field);

// Installs _x, _y, _xscale, _yscale, _rotation, _width, _height, autoSize and the drawing
// settings on TextField.
void InstallFieldBox(AvmMachine& m);

}  // namespace trevanne::avm1
