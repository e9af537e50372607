// Text fields' HTML and content as scripts use them: htmlText read and written through the
// field's formatted runs, and the HTML text an edit-text character starts with.
#pragma once

namespace trevanne {
class DefineEditTextTag;
}

namespace trevanne::avm1 {

class AvmMachine;
class AvmObject;

// Gives a new field object of an HTML edit text the formatted runs of its initial HTML.
void StartFieldText(AvmMachine& m, AvmObject* field, const DefineEditTextTag& edit);
// Installs htmlText and the other content properties on TextField's prototype.
void InstallTextFields(AvmMachine& m);

}  // namespace trevanne::avm1
