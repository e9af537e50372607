// Text fields' HTML and content as scripts use them: htmlText read and written through the
// field's formatted runs, style sheets, and the properties of a field's settings and place.
#pragma once

#include <optional>
#include <string>

namespace trevanne {
class DefineEditTextTag;
class Tag;
}  // namespace trevanne

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;

// The character restrict lets into a field for c: c itself, else c in the other case; none
// when neither is let in. restrict lists characters and ranges (a-z); ^ lets out those after
// it (and a further ^ in again); a backslash takes the next character as it is.
std::optional<char16_t> RestrictedChar(const std::u16string& restrict, char16_t c);
// The character of the fields scripts make: a dynamic text with nothing of its own.
Tag* ScriptTextFieldTag();
// Gives a new field object of an HTML edit text the formatted runs of its initial HTML.
void StartFieldText(AvmMachine& m, AvmObject* field, const DefineEditTextTag& edit);
// Gives a new field object the settings its edit-text character's flags make
// (AvmTextFieldProps.cpp).
void StartFieldProperties(AvmMachine& m, AvmObject* field, const DefineEditTextTag& edit);
// Installs htmlText, styleSheet and the other properties of TextField's prototype.
void InstallTextFields(AvmMachine& m);
// The settings and the place of a field (AvmTextFieldProps.cpp).
void InstallTextFieldProperties(AvmMachine& m, AvmObject* proto);

}  // namespace trevanne::avm1
