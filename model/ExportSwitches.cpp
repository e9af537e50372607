/*
 * Holds the one set of switches, created on first use.
 */
#include "model/ExportSwitches.h"

namespace trevanne {

ExportSwitches& Switches() {
  static ExportSwitches switches;
  return switches;
}

}  // namespace trevanne
