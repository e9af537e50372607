/*
 * Puts a movie's facts, scripts and entry lists into one text, line by line through a
 * ScriptTextTarget, so a file or another sink of lines can take it. SaveSwfDataText opens the file
 * and wraps it as a target; the WriteSwfDataText overload without lists builds them from the
 * movie; the overload with lists does the writing: header first, then scripts, then the sections.
 * The header, the list builds and the sections have a catch of their own, so one that fails keeps
 * what it had and the next part still runs.
 */
#include "views/SwfReport.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "core/AtomicFile.h"
#include "core/ErrorManager.h"
#include "core/MyText.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "decompiler/ScriptEntries.h"
#include "model/ControlTags.h"
#include "model/Flash.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "views/FlashInfo.h"

namespace trevanne {
namespace {

const std::string kRule(70, '-');

// Formats the parts of one report. It borrows the movie and the target by reference, so both must
// outlive it.
class ReportWriter {
 public:
  ReportWriter(Flash& movie, ScriptTextTarget& out) : movie_(movie), out_(out) {}

  void Header(const SwfReportSource& source);
  void Scripts(const ObjList& entries, bool pcode, int flashVersion) {
    WriteScriptEntrySections(movie_, entries, out_, pcode, flashVersion);
  }
  // An empty line, then, when there are entries, the title between rules and a line for each
  // entry; a failure ends the section.
  template <class Entry, class LineOf>
  void Section(const char* title, const ObjList& entries, LineOf lineOf) {
    out_.AddLine("");
    if (entries.Count() == 0) return;
    out_.AddLine(kRule);
    out_.AddLine(title);
    out_.AddLine(kRule);
    try {
      // The cast is unchecked: the Entry type named by the caller must be the one the list really
      // holds.
      for (const oBaseObj* obj : entries.Items())
        out_.AddLine(lineOf(static_cast<const Entry&>(*obj)));
    } catch (const std::exception&) {
    }
  }

  // The movie's own text as it shows: UTF-8, control characters escaped.
  std::string Shown(const std::string& bytes) const {
    return MovieTextToUtf8(bytes, movie_.Version(), /*escapeControls=*/true);
  }
  std::string Name(const Tag* tag) const { return Shown(SymbolText(tag)); }
  // Gives "Frame 3" for a frame of the main timeline, and the sprite's name in front of it when
  // there is an owner.
  std::string Location(const DefineSpriteTag* owner, int32_t frameIndex) const {
    const std::string frame = "Frame " + std::to_string(frameIndex);
    return owner ? Name(owner) + " " + frame : frame;
  }

 private:
  Flash& movie_;
  ScriptTextTarget& out_;
};

// A pixel is 20 twips, so 11000 twips come out as 550.
std::string Pixels(double twips) {
  return FloatText(twips / 20);
}

void ReportWriter::Header(const SwfReportSource& source) {
  // The facts are gathered in a local list and copied to out_ after the try block, so the lines
  // made before an exception are still written.
  StringListTarget lines;
  try {
    const SwfHeader& header = movie_.MovieDict.Header;
    const SwfRect& r = header.FrameSize;
    lines.AddLine(source.Title);
    lines.AddLine(source.FileName);
    lines.AddLine(source.Caption);
    lines.AddLine("SWF version : " + std::to_string(header.Version));
    lines.AddLine(std::string("Compressed  : ") + (movie_.Compression.Compressed ? "Yes" : "No"));
    // Widening to double before the subtraction keeps extreme 32-bit coordinates from overflowing.
    lines.AddLine("Width       : " + Pixels(static_cast<double>(r.Xmax) - r.Xmin));
    lines.AddLine("Height      : " + Pixels(static_cast<double>(r.Ymax) - r.Ymin));
    // The stored rate is a fixed-point number with 8 fraction bits: 6144 / 256 gives 24.
    lines.AddLine("Frame rate  : " + FloatText(header.FrameRate / 256.0));
    lines.AddLine("Frame count : " + std::to_string(movie_.Frames.Count()));
    const auto* color = As<SetBkgColorTag>(movie_.MovieDict.FindSpeTag(TagCode::SetBkgColor));
    lines.AddLine("Background color   : " + (color ? "#" + color->Color.HexText() : "unknown"));
    lines.AddLine("Bounding rectangle : (" + Pixels(r.Xmin) + "," + Pixels(r.Ymin) + ") (" +
                  Pixels(r.Xmax) + "," + Pixels(r.Ymax) + ")");
    // Dividing the sum by 40 halves it and turns twips into pixels in one step: 0 and 11000 give
    // 275.
    lines.AddLine("Center             : (" +
                  FloatText((static_cast<double>(r.Xmin) + r.Xmax) / 40) + "," +
                  FloatText((static_cast<double>(r.Ymin) + r.Ymax) / 40) + ")");
    lines.AddLine("");
  } catch (const std::exception&) {
  }
  for (const std::string& line : lines.Lines) out_.AddLine(line);
}

// Each list is built as far as it goes: a list that fails stays as it was left.
template <class Build>
void BuildAsFarAsItGoes(Build build) {
  // Catches MyException alone; an exception of an unrelated type goes on to the caller.
  try {
    build();
  } catch (const MyException&) {
  }
}

class FileLines final : public ScriptTextTarget {
 public:
  explicit FileLines(AtomicFile& file) : file_(file) {}
  void AddLine(const std::string& line) override { file_.Write(line + "\n"); }

 private:
  AtomicFile& file_;
};

}  // namespace

void WriteSwfDataText(Flash& movie, const SwfReportSource& source, const SwfReportLists& lists,
                      ScriptTextTarget& out, bool pcode, int flashVersion) {
  ReportWriter report(movie, out);
  report.Header(source);
  // The object lives until the function returns, so the scripts, the sections and both progress
  // calls fall within its scope. The header is already written by then.
  BusyScope busy("Saving Swf Data...");
  report.Scripts(lists.Scripts, pcode, flashVersion);
  Status().SetProgress(95);
  report.Section<FrameLabelEntry>("Frame Labels", lists.FrameLabels, [&](const FrameLabelEntry& e) {
    // An anchor is told from a plain label by a # before the opening quote.
    return (e.Anchor ? "#\"" : "\"") + report.Shown(e.Label) + "\"\t" +
           report.Location(e.Owner, e.FrameIndex);
  });
  report.Section<InstanceNameEntry>(
      "Instance Names", lists.InstanceNames, [&](const InstanceNameEntry& e) {
        // The last tab is written even without a character, so the line keeps its three fields.
        return "\"" + report.Shown(e.Name) + "\"\t" + report.Location(e.Owner, e.FrameIndex) +
               "\t" + (e.Character ? report.Name(e.Character) : "");
      });
  report.Section<LibraryEntry>("Library", lists.Library, [&](const LibraryEntry& e) {
    // Each field carries its own tab, so a line ends in a tab whichever fields are present.
    std::string line = report.Name(e.Character) + "\t";
    if (!e.Uses.empty()) line += "Uses:" + e.Uses + "\t";
    if (!e.UsedBy.empty()) line += "Used by:" + e.UsedBy + "\t";
    return line;
  });
  report.Section<SpecialTagEntry>("Special Tags", lists.SpecialTags, [&](const SpecialTagEntry& e) {
    // A frame index of 0 means the tag has no frame to show. Without an owner, index 3 gives
    // "Timeline Frame 3" and index 0 an empty field.
    std::string where = e.Owner ? report.Name(e.Owner) : e.FrameIndex != 0 ? "Timeline" : "";
    if (e.FrameIndex != 0) where += " Frame " + std::to_string(e.FrameIndex);
    return TagName(e.SpecialTag->TagID) + "\t" + where + "\t" +
           report.Shown(SpecialTagText(e.SpecialTag));
  });
  Status().SetProgress(99);
}

void WriteSwfDataText(Flash& movie, const SwfReportSource& source, ScriptTextTarget& out,
                      bool pcode, int flashVersion) {
  // SwfReportLists holds references, so the lists are locals that last through the call below.
  // Each build has its own guard, so one failing does not stop the others.
  ObjList scripts, labels, names, library, specials;
  BuildAsFarAsItGoes([&] { BuildScriptEntries(movie, scripts); });
  BuildAsFarAsItGoes([&] { BuildFrameLabelEntries(movie, labels); });
  BuildAsFarAsItGoes([&] { BuildInstanceNameEntries(movie, names); });
  BuildAsFarAsItGoes([&] { BuildLibraryEntries(movie, library); });
  BuildAsFarAsItGoes([&] { BuildSpecialTagEntries(movie, specials); });
  WriteSwfDataText(movie, source, {scripts, labels, names, library, specials}, out, pcode,
                   flashVersion);
}

void SaveSwfDataText(const std::string& path, Flash& movie, const SwfReportSource& source,
                     bool pcode, int flashVersion) {
  // Commit comes after the whole report is written; if writing throws, it is not reached.
  // FileLines refers to the file, so the file is declared first.
  AtomicFile file(path);
  if (!file.Created()) CriticalError("SwfReport.SaveSwfDataText:cannot create " + path);
  FileLines lines(file);
  WriteSwfDataText(movie, source, lines, pcode, flashVersion);
  if (!file.Commit())
    CriticalError("SwfReport.SaveSwfDataText:cannot write " + path + ": " + file.Error());
}

}  // namespace trevanne
