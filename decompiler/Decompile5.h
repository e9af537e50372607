// The Flash 5/6 decompiler's entry point: the structured ActionScript of one script.
#pragma once

#include <vector>

namespace trevanne {

class Act;
class MyText;
class tActScript;

// Decodes script into a result block (control-flow structuring included) and prints it as
// Flash 5/6 ActionScript into out with the colour scheme of the preferences, then flushes
// out. forced: the version was forced above the script's own.
void DecompileFlash5(tActScript& script, MyText& out, bool forced);
// The same, and the actions whose nodes the text shows (every action when the script falls
// back to its p-code listing), for checks that no action is lost.
void DecompileFlash5(tActScript& script, MyText& out, bool forced, std::vector<const Act*>* shown);

}  // namespace trevanne
