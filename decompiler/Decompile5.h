// The Flash 5/6 decompiler's entry point: the structured ActionScript of one script.
#pragma once

namespace trevanne {

class MyText;
class tActScript;

// Decodes script into a result block (control-flow structuring included) and prints it as
// Flash 5/6 ActionScript into out with the colour scheme of the preferences, then flushes
// out. forced: the version was forced above the script's own.
void DecompileFlash5(tActScript& script, MyText& out, bool forced);

}  // namespace trevanne
