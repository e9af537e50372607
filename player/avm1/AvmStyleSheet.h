// TextField.StyleSheet: named styles (objects of CSS properties) that scripts set or parse
// from CSS text, and the text formats they give the elements of a field's HTML.
#pragma once

#include <optional>
#include <string>

#include "player/avm1/AvmTextFormat.h"

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;

// The format of a style object as transform gives it; none for null and undefined.
std::optional<TextFormat> TransformStyle(AvmMachine& m, const Value& style);
// The format a style sheet gives an element by its tag name and class: the tag's style, then
// the class's, then the tag's with the class; none when none of them is set.
std::optional<TextFormat> StyleOfElement(AvmMachine& m, AvmObject* sheet, const std::string& tag,
                                         const std::string& cls);
// Installs TextField.StyleSheet (after TextField exists).
void InstallStyleSheet(AvmMachine& m);

}  // namespace trevanne::avm1
