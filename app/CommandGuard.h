// Every command of the user interface runs inside one guard: the program's own errors are in
// the log already and the error log shows them when the command ends; any other exception is
// shown in a message box with its text. Nothing that a command throws leaves an event
// handler, where it would end the whole program.
#pragma once

#include <functional>

namespace trevanne::app {

// A user command: the pending deferred update runs first, the error log shows at the end (of
// the outermost guard, when one runs inside another).
void RunCommand(const std::function<void()>& command);
// Timer and deferred-update callbacks: guarded, the error log shows at the end.
void RunGuarded(const std::function<void()>& work);

}  // namespace trevanne::app
