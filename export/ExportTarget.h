// Where an export of a movie's contents goes and what came of it. Every file lands at
// <folder>/<kind>/<ID>[_<export name>].<ext> (images/12_logo.png); a file that cannot be written
// is a warning in the error log, and the export goes on with the next one. What was written and
// what was left out is told to the caller's listener as it happens, one call a file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace trevanne {

class Tag;

// The kinds of contents, one bit each; each has its own sub-folder.
namespace ExportKind {
inline constexpr uint32_t Images = 0x001, Sounds = 0x002, Scripts = 0x004, Binary = 0x008,
                          Videos = 0x010, Texts = 0x020, Shapes = 0x040, Morphs = 0x080,
                          Frames = 0x100, Fonts = 0x200, Buttons = 0x400, All = 0x7FF;
}  // namespace ExportKind

// The sub-folder of one kind ("images"); empty for anything else.
std::string ExportKindFolder(uint32_t kind);
// Kind names separated by commas, as --types takes them; false for an unknown name.
bool ParseExportKinds(const std::string& text, uint32_t& kinds);
// Every kind name, separated by commas, in the order of the bits.
std::string ExportKindNames();

struct ExportOptions {
  uint32_t Kinds = ExportKind::All;
  bool StoredJpeg = false;   // DefineBitsJPEG3 as its JPEG, without the alpha plane
  bool PngPictures = false;  // shapes, morph shapes and buttons drawn as PNG rather than SVG
  bool SvgFrames = false;    // frames as SVG rather than drawn by the player engine as PNG
  bool Pcode = false;        // scripts as p-code rather than decompiled
  double Zoom = 1;           // of the drawn PNG pictures
  // Morph shapes at this many ratios from start to end (ID_1 .. ID_N); 0: the start and the
  // end alone (ID_start, ID_end).
  int MorphSteps = 0;
  // One character alone (what "Export Selected" exports): its own files, no timelines.
  const Tag* OnlyCharacter = nullptr;
};

// The name inside the kind's folder: the ID, then the export name made safe for a file name.
std::string ExportFileName(int32_t id, const std::string& exportName, const std::string& ext);

class ExportTarget {
 public:
  struct Listener {
    std::function<void(const std::string& path)> Written;
    // A character that is not exported, and why ("not exported: Nellymoser").
    std::function<void(const std::string& what, const std::string& why)> Skipped;
  };

  ExportTarget(std::string folder, Listener listener);

  // Writes the file at relativePath (sub-folders made as needed); false after a warning.
  bool Write(const std::string& relativePath, const std::vector<uint8_t>& bytes);
  bool WriteText(const std::string& relativePath, const std::string& text);
  // A character that could not be exported: a warning, counted.
  void Failed(const std::string& message);
  void Skipped(const std::string& what, const std::string& why);

  const std::string& Folder() const { return folder_; }
  int32_t WrittenCount() const { return written_; }
  int32_t FailedCount() const { return failed_; }
  int32_t SkippedCount() const { return skipped_; }

 private:
  std::string folder_;
  Listener listener_;
  int32_t written_ = 0, failed_ = 0, skipped_ = 0;
};

// "No file exported", "1 file exported", "N files exported".
std::string ExportCountMessage(int32_t written);

}  // namespace trevanne
