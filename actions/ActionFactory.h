// The action factory and the action table: the object type of every action code, and the two
// names of every code that text views show (the p-code name and the long name).
#pragma once

#include <cstdint>

namespace trevanne {

class Act;
class oBaseObj;

// A new action for code, owned by parent. Codes outside the action table get a generic
// action after the warning "NewAct:Unknown ActionID" unless warnUnknown is off.
Act* NewAct(uint16_t code, oBaseObj* parent, bool warnUnknown = true);

// The p-code name and the long name of a code; "?" for a code outside the table.
const char* ActionPcodeName(uint16_t code);
const char* ActionLongName(uint16_t code);
bool IsKnownAction(uint16_t code);

}  // namespace trevanne
