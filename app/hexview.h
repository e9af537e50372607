// The hex view of a tag's bytes as written: offset, sixteen hex bytes and their characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace trevanne::app {

// Shows bytes modally under caption; the first headerLength bytes (the record header) are
// marked in blue.
void ShowHexView(QWidget* parent, const std::vector<uint8_t>& bytes, const std::string& caption,
                 int headerLength);

}  // namespace trevanne::app
