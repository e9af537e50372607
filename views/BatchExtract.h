// The two batch extractions: every library symbol, or every timeline layer, of a movie written
// as stand-alone movies into one folder, with their file names and count messages. What the
// dialogs around them ask and show is theirs; this is the part that needs no window.
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

class Flash;
class Tag;
struct ttimelineinfo;

// The symbol types a symbol extraction writes, one bit per check box of its dialog.
namespace SymbolTypes {
inline constexpr uint16_t MovieClips = 0x001, Buttons = 0x002, Graphics = 0x004, Text = 0x008,
                          Bitmaps = 0x010, Sounds = 0x020, Fonts = 0x040, Imported = 0x080,
                          Video = 0x100, All = 0x1FF;
}  // namespace SymbolTypes

// The check box of a symbol category (CategoryOf); 0 for the categories that are always
// written.
uint16_t SymbolTypeOfCategory(int category);
// The view a symbol extraction writes a symbol of that code in.
int BatchSymbolMode(uint16_t code);

enum class FolderProblem { None, CouldNotCreate, InvalidName };
// Ends a non-empty path with a separator and creates the folder with every missing parent.
FolderProblem PrepareTargetFolder(std::string& path);
// The message a dialog shows for the problem; empty for none.
std::string FolderProblemText(FolderProblem problem, const std::string& path);

// folder ends with a separator (or is empty for the current folder). occurrence counts the
// definitions of the tag's ID so far: from the second on it joins the name
// (Symbol00007_2_Graphic.swf), so that no file replaces another.
std::string SymbolFileName(const std::string& folder, const Tag& tag, int occurrence = 1);
std::string LayerFileName(const std::string& folder, int32_t index, int32_t depth);

struct ExtractCount {
  int32_t Written = 0;
  bool Failed = false;  // a writer failed and ended the loop; the error log says why
};

// Writes every character of the movie's dictionary whose type is among types, in dictionary
// order, never overwriting a file unasked.
ExtractCount ExtractAllSymbols(Flash& movie, const std::string& folder, uint16_t types);
// Writes every layer of the movie's timeline data (only those visible in the grid with
// onlyVisible) as the whole timeline restricted to that depth.
ExtractCount ExtractAllLayers(Flash& movie, const ttimelineinfo& info, const std::string& folder,
                              bool onlyVisible, bool enableActions, bool disableMasking);

std::string SymbolCountMessage(int32_t written);
std::string LayerCountMessage(int32_t written);

}  // namespace trevanne
