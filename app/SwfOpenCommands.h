// Open Selected in New Window (plain or special) and the Hex View: the selection shown alone,
// as a movie of its own in another movie window or as the bytes of its tag.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace trevanne {
class Flash;
class Frame;
class Layer;
class Tag;
struct tWindowSource;
}  // namespace trevanne

namespace trevanne::app {

class TSwfForm;

class SwfOpenCommands {
 public:
  // Binds ActionOpenSelectedNew, ActionOpenSelectedNewSpecial and ActionHexView.
  explicit SwfOpenCommands(TSwfForm& window);

  // The enabling rule: something to save is selected and the window is no special view (whose
  // parts open nothing further).
  bool CanOpen() const;
  // A library symbol or a special tag is selected.
  bool CanShowHex() const;
  void UpdateActions();

  void OpenSelectedNew(bool special);
  void HexView();
  // The bytes a hex view of the tag shows, with the length of their record header.
  static std::vector<uint8_t> HexViewBytes(Tag& tag, int& headerLength);

 private:
  void OpenSymbolWindow(Tag* tag, bool special);
  void OpenFrame(Frame* frame);
  // The symbol placed at the selected cell or layer, opened as a special view.
  void OpenPlacedSymbol(bool isMovie);
  void OpenTimelineBlock();
  void OpenLayer(Layer* layer);
  void ShowMovie(std::unique_ptr<Flash> movie, const tWindowSource& source);

  TSwfForm& window_;
};

}  // namespace trevanne::app
