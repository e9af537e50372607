// The action codes by name, made from the action table: AC::Push is 0x96. ActCode is the same
// set under the name the model's records use.
#pragma once

#include <cstdint>

#include "actions/ActionTable.h"

namespace trevanne {

namespace AC {
#define TREVANNE_ACTION_CONSTANT(code, Constant, ...) inline constexpr uint16_t Constant = code;
TREVANNE_ACTION_TABLE(TREVANNE_ACTION_CONSTANT)
#undef TREVANNE_ACTION_CONSTANT
}  // namespace AC

namespace ActCode = AC;

}  // namespace trevanne
