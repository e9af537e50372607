/*
 * Writes the chosen symbols or timeline layers of a movie to one SWF file each, and provides the
 * folder, file name and message helpers for it. File names are made by plain appending, so the
 * folder must already end with a separator, as PrepareTargetFolder leaves it. Both extraction
 * loops filter, write, count and report progress in the same way, and end at the first MyException
 * with the count reached so far.
 */
#include "views/BatchExtract.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "actions/ActScript.h"
#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "model/Flash.h"
#include "model/TagNames.h"
#include "timeline/TimelineInfo.h"
#include "writers/SaveFlashSwf.h"
#include "writers/SaveTagSwf.h"

namespace trevanne {
namespace {

constexpr char kSeparator = '/';

// Categories of the symbol names.
enum : int {
  // The numbers have to match what CategoryOf returns, because SymbolTypeOfCategory switches on
  // its result.
  kGraphic = 1,
  kButton = 2,
  kMovieClip = 3,
  kText = 4,
  kSound = 6,
  kFont = 7,
  kBitmap = 8,
  kShapeTweening = 9,
  kQuicktime = 10,
  kImported = 11,
  kEditableText = 12,
  kEmbeddedVideo = 13,
};

// Separates errors caused by the name itself from those of the file system, such as missing
// rights, because the two get different messages.
bool IsNameProblem(const std::error_code& ec) {
  return ec == std::errc::filename_too_long || ec == std::errc::invalid_argument ||
         ec == std::errc::illegal_byte_sequence;
}

int Percent(int64_t done, int64_t total) {
  // Divides last and rounds down, so 3 of 8 gives 300 / 8 = 37. An empty total counts as finished.
  return total > 0 ? static_cast<int>(done * 100 / total) : 100;
}

std::string CountMessage(int32_t written, const char* none, const char* one, const char* many) {
  if (written == 0) return none;
  if (written == 1) return one;
  // The text for many has to begin with a blank, as it directly follows the number.
  return std::to_string(written) + many;
}

}  // namespace

// Some categories share a check box: shape tweens go with graphics, Quicktime with movie clips and
// editable text with text.
uint16_t SymbolTypeOfCategory(int category) {
  switch (category) {
    case kGraphic:
    case kShapeTweening:
      return SymbolTypes::Graphics;
    case kButton:
      return SymbolTypes::Buttons;
    case kMovieClip:
    case kQuicktime:
      return SymbolTypes::MovieClips;
    case kText:
    case kEditableText:
      return SymbolTypes::Text;
    case kBitmap:
      return SymbolTypes::Bitmaps;
    case kSound:
      return SymbolTypes::Sounds;
    case kFont:
      return SymbolTypes::Fonts;
    case kImported:
      return SymbolTypes::Imported;
    case kEmbeddedVideo:
      return SymbolTypes::Video;
    default:
      return 0;
  }
}

int BatchSymbolMode(uint16_t code) {
  return code == TagCode::DefineMorph ? SymbolView::Parts : SaveSelectedSymbolMode(code);
}

FolderProblem PrepareTargetFolder(std::string& path) {
  if (path.empty()) return FolderProblem::None;
  // Changes the caller's string, and does so even when creating the folder fails afterwards.
  if (path.back() != kSeparator) path += kSeparator;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // The result of create_directories is not used, because it is false for a folder that already
  // exists. What counts is that no error came up and that a folder is there.
  if (!ec && std::filesystem::is_directory(path, ec)) return FolderProblem::None;
  return IsNameProblem(ec) ? FolderProblem::InvalidName : FolderProblem::CouldNotCreate;
}

std::string FolderProblemText(FolderProblem problem, const std::string& path) {
  switch (problem) {
    case FolderProblem::CouldNotCreate:
      return "Could not create folder \r" + path;
    case FolderProblem::InvalidName:
      return "Invalid folder name\r" + path;
    case FolderProblem::None:
      break;
  }
  return {};
}

std::string SymbolFileName(const std::string& folder, const Tag& tag, int occurrence) {
  const std::string again = occurrence > 1 ? std::to_string(occurrence) + "_" : "";
  return folder + "Symbol" + ZeroPadded(tag.ChrID, 5) + "_" + again + CategoryName(tag.TagID) +
         ".swf";
}

std::string LayerFileName(const std::string& folder, int32_t index, int32_t depth) {
  // The row number comes first, so files sorted by name follow the row order: row 3 at depth 12
  // gives Layer00003_00012.swf.
  return folder + "Layer" + ZeroPadded(index, 5) + "_" + ZeroPadded(depth, 5) + ".swf";
}

ExtractCount ExtractAllSymbols(Flash& movie, const std::string& folder, uint16_t types) {
  BusyScope busy("Extracting symbols");
  ExtractCount count;
  // A copy: the dictionary's list must not move under the loop.
  const std::vector<oBaseObj*> symbols = movie.MovieDict.ChrTags().Items();
  const int64_t total = static_cast<int64_t>(symbols.size());
  std::unordered_map<int32_t, int> definitionsOfID;
  try {
    for (size_t i = 0; i < symbols.size(); ++i) {
      auto* tag = static_cast<Tag*>(symbols[i]);
      const uint16_t type = SymbolTypeOfCategory(CategoryOf(tag->TagID));
      // Type 0 has no check box and passes whatever types holds.
      if (type == 0 || (types & type)) {
        // Only symbols that are written are counted. If the first of two definitions of ID 7 is
        // filtered out, the second gets the plain name without a number.
        const int occurrence = ++definitionsOfID[tag->ChrID];
        SaveTagSwf(tag, SymbolFileName(folder, *tag, occurrence), false,
                   BatchSymbolMode(tag->TagID), kKeepScripts);
        // Counted after the writer returns, so a symbol whose writing failed is not included.
        ++count.Written;
      }
      Status().SetProgress(Percent(static_cast<int64_t>(i) + 1, total));
    }
  } catch (const MyException&) {
    // The remaining symbols are not tried. Exceptions of other kinds are not caught here and reach
    // the caller.
    count.Failed = true;
  }
  return count;
}

ExtractCount ExtractAllLayers(Flash& movie, const ttimelineinfo& info, const std::string& folder,
                              bool onlyVisible, bool enableActions, bool disableMasking) {
  BusyScope busy("Extracting layers");
  ExtractCount count;
  const uint8_t actionsMode = enableActions ? kKeepScripts : kRemoveScripts;
  try {
    // The index runs over hidden rows too, so a file keeps the row number of its layer: with row 2
    // hidden, the files are numbered 1 and 3.
    for (int32_t i = 1; i <= info.LayerCount(); ++i) {
      const ttlLayer& layer = *info.Layers[i - 1];
      if (!onlyVisible || layer.Visible) {
        // The set holds just this depth; it is passed by pointer and lives until the writer has
        // returned.
        const tVisibleDepths depths{static_cast<uint16_t>(layer.Depth)};
        SaveFlashSwf(&movie, 1, movie.Frames.Count(), false, false, disableMasking, actionsMode,
                     LayerFileName(folder, i, layer.Depth), &depths);
        ++count.Written;
      }
      Status().SetProgress(Percent(i, info.LayerCount()));
    }
  } catch (const MyException&) {
    count.Failed = true;
  }
  return count;
}

std::string SymbolCountMessage(int32_t written) {
  return CountMessage(written, "No symbol extracted", "1 symbol extracted", " symbols extracted");
}

std::string LayerCountMessage(int32_t written) {
  return CountMessage(written, "No layer extracted", "1 layer extracted", " Layers extracted");
}

}  // namespace trevanne
