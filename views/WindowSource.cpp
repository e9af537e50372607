/*
 * Builds the one-line description of a window's source, used as plain text or as a caption. Each
 * helper returns an empty string when its part doesn't apply, and Append drops empty parts, so no
 * stray blanks appear.
 */
#include "views/WindowSource.h"

namespace trevanne {
namespace {

// Past this length a caption lists no further layers.
constexpr size_t kCaptionLayersLength = 100;

std::string FramesText(const tWindowSource& source) {
  if (source.FrameFrom == -1) return {};
  if (source.FrameFrom == source.FrameTo) return "Frame " + std::to_string(source.FrameFrom);
  return "Frames(" + std::to_string(source.FrameFrom) + ".." + std::to_string(source.FrameTo) + ")";
}

std::string LayersText(const tWindowSource& source, const std::string& before, bool forCaption) {
  if (source.WholeMovie || source.Depths.empty()) return {};
  if (source.Depths.size() == 1) return "Layer " + std::to_string(source.Depths.front());
  std::string text = "Layers(";
  for (size_t i = 0; i < source.Depths.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(source.Depths[i]);
    const bool more = i + 1 < source.Depths.size();
    // The check runs after a number is added and counts the joining blank, so at least one depth
    // is listed. With 60 characters before, the list is cut once it reaches 40, as 60 + 1 + 40
    // exceeds 100; the dots and bracket come on top.
    if (forCaption && more && before.size() + 1 + text.size() > kCaptionLayersLength) {
      text += "...";
      break;
    }
  }
  return text + ")";
}

void Append(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += " ";
  text += part;
}

}  // namespace

std::string WindowSourceText(const tWindowSource& source, bool withFileName, bool forCaption) {
  std::string text;
  if (withFileName) Append(text, source.FileName);
  if (source.ChrID != -1) Append(text, source.SymbolName);
  Append(text, FramesText(source));
  // Layers come after the other parts because their cut depends on the length of the text so far.
  Append(text, LayersText(source, text, forCaption));
  if (forCaption && source.Special && !source.SpecialView) Append(text, "(special)");
  return text;
}

}  // namespace trevanne
