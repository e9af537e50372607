// The metrics of the fonts a movie embeds (DefineFont2 and DefineFont3 with their layout
// tables), read from the font bodies for text fields that lay out their text with them, and
// an approximation of the device fonts for the fields that do not.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trevanne::avm1 {

class AvmMachine;

struct FontMetrics {
  std::string name;
  int32_t id = -1;
  bool bold = false, italic = false;
  double emSquare = 1024;  // font units in the height of a 1-pixel font
  double ascent = 0, descent = 0, leading = 0;
  std::map<uint16_t, double> advances;  // by character code
  double otherAdvance = 0;              // of the characters the table lacks
  std::map<std::pair<uint16_t, uint16_t>, double> kerning;

  // Pixels for a size of size pixels.
  double Advance(uint16_t code, double size) const;
  double Kerning(uint16_t left, uint16_t right, double size) const;
  // The ascent and descent in whole twips, as the player keeps them.
  double AscentTwips(double size) const;
  double DescentTwips(double size) const;
};

// Reads a DefineFont2 or DefineFont3 body after its character ID; nothing when it has no
// layout tables or is damaged.
std::optional<FontMetrics> ReadFontMetrics(const std::vector<uint8_t>& body, bool font3);

// The embedded font of that name (a bold or italic one where asked and there is one); none
// when the movie embeds no such font.
const FontMetrics* FindEmbeddedFont(AvmMachine& m, const std::string& name, bool bold, bool italic);
const FontMetrics* FindEmbeddedFontById(AvmMachine& m, int32_t id);

// How a movie asks a text to be drawn (CSMTextSettings): the rasterizer, the grid fitting and
// the two tuning numbers.
struct TextSettings {
  std::string antiAliasType = "normal", gridFitType = "pixel";
  double thickness = 0, sharpness = 0;
};
// The settings the movie gives the text character; none when it gives none.
std::optional<TextSettings> FindTextSettings(AvmMachine& m, int32_t textId);

// Stand-in metrics for a device font: the player asks the system, which a headless player
// cannot, so every device font gets the same proportions.
const FontMetrics& DeviceFont();

}  // namespace trevanne::avm1
