// The decompiler tests' name for the action assembler.
#pragma once

#include "tests/support/ActionAsm.h"

namespace trevanne::test {

using ScriptAsm = Asm;

}  // namespace trevanne::test
