// The Flash 4 decompiler: scripts of movies up to version 4 in the wording of the Flash 4
// authoring tool's normal mode ("Go to and Play (2)", "Set Variable: ", "Begin Tell Target (",
// "End If"). It needs no expression tree: the action stack is simulated with text fragments,
// one pre-pass marks where blocks open, divide and close, and the main pass writes one line
// per statement. Its lines carry no colours; a rich-text target is coloured afterwards as a
// whole (strings and parenthesis depths).
#pragma once

#include <string_view>

namespace trevanne {

class MyText;
class tActScript;

void DecompileFlash4(tActScript& script, MyText& out);

// An optional sign, digits with an optional fraction (at least one digit in all), an optional
// exponent, and nothing else: no blanks, no hexadecimal, no "Infinity" or "NaN".
bool ParsesAsDecimalNumber(std::string_view text);

}  // namespace trevanne
