/*
 * Creates the shared preferences on first use, starting from their built-in defaults.
 */
#include "core/Preferences.h"

namespace trevanne {

Preferences& Prefs() {
  static Preferences preferences;
  return preferences;
}

}  // namespace trevanne
