// Control-flow structuring of Flash 5/6 bytecode: loops, conditions, switches, conditional and
// short-circuit expressions rebuilt from the branches of a script, and the whole script decoded
// into one result block.
#pragma once

#include <cstdint>

namespace trevanne {

class Exp;
class tActScript;

// Decodes the whole script into result (a block); "DecodeActSrc:invalid parameters" when
// either is missing. Raises DecodeLimit when the script runs past its budget.
void DecodeActSrc(tActScript* script, Exp* result);

// The budget of one script: nodes that may be created, and units of work.
int64_t NodeBudget(int32_t actionCount);
int64_t WorkBudget(int32_t actionCount);

}  // namespace trevanne
