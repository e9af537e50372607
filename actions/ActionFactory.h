// The action factory: the object type of every action code. The names of the codes are in the
// action table.
#pragma once

#include <cstdint>

#include "actions/ActionTable.h"

namespace trevanne {

class Act;
class oBaseObj;

// A new action for code, owned by parent. Codes without a known row of the action table get a
// generic action after the warning "NewAct:Unknown ActionID" unless warnUnknown is off.
Act* NewAct(uint16_t code, oBaseObj* parent, bool warnUnknown = true);

}  // namespace trevanne
