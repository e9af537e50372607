/*
 * Takes the bytes and caption and returns without any effect.
 */
#include "app/hexview.h"

namespace trevanne::app {

void ShowHexView(QWidget*, const std::vector<uint8_t>&, const std::string&, int) {}

}  // namespace trevanne::app
