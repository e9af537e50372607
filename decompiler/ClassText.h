// ActionScript 2 classes as classes: the init clip that a class compiles to, read back from its
// Flash 5/6 text. Compilers lay a class out in one pattern (its packages made, the constructor
// assigned to _global, the prototype kept in a register, the members assigned to the prototype
// or to the constructor, MTASC's ASSetPropFlags hiding them); only a text that follows it
// exactly turns into a class, so that the class never says more or less than the program.
#pragma once

#include <string>
#include <vector>

namespace trevanne {

// The class that lines (an init clip's text, its statements one indentation level deep, each
// level indent spaces) stands for, at the same level; empty when the lines are not a class.
std::vector<std::string> ClassFromInitClip(const std::vector<std::string>& lines, int indent);

}  // namespace trevanne
