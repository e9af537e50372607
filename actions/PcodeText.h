// The p-code listing: one line per action record in file order, with the action's p-code name,
// its operands and a marker on every action that some branch reaches. The preference
// DEBUGACT2 switches to the long names, typed push values and extra numbers.
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

class Act;
class DumpWriter;
class MyText;
class tActScript;

// The name an action code shows under: its p-code name, or "Action_" + its long name with
// DEBUGACT2; "?" for a code outside the action table.
std::string ActName(uint16_t code);
// The one-line description of an action, with the movie's strings decoded for display.
std::string ActText(const Act* act);
void PcodeListing(tActScript& script, MyText& writer);
// The actions of a script for `trevanne-cli dump`, one line each.
void DumpScript(DumpWriter& w, tActScript& script);

}  // namespace trevanne
