// "Save Swf Data as Text": the movie's facts, every script decompiled, and its frame labels,
// instance names, library and special tags, as one text of lines. Frame numbers in it are
// frame indices of their timeline.
#pragma once

#include <string>

namespace trevanne {

class Flash;
class ObjList;
class ScriptTextTarget;

inline constexpr char kApplicationTitle[] = "Trevanne 3.01";

// Who writes the report about which window: the first three lines.
struct SwfReportSource {
  std::string Title = kApplicationTitle;
  std::string FileName;
  std::string Caption;  // the window's caption text without the file name
};

// The entry lists the report lists; each as its builder made it.
struct SwfReportLists {
  const ObjList& Scripts;
  const ObjList& FrameLabels;
  const ObjList& InstanceNames;
  const ObjList& Library;
  const ObjList& SpecialTags;
};

// Writes the report's lines to out in a busy session, scripts as p-code or decompiled for
// flashVersion (as DecompileASObj takes it). A part that fails ends with what it wrote: the
// header, a script ("!!!ERROR" in place of its text), a section.
void WriteSwfDataText(Flash& movie, const SwfReportSource& source, const SwfReportLists& lists,
                      ScriptTextTarget& out, bool pcode, int flashVersion);
// The same, with every list built from the movie first.
void WriteSwfDataText(Flash& movie, const SwfReportSource& source, ScriptTextTarget& out,
                      bool pcode, int flashVersion);

// Writes the report into a new text file at path (replacing one that is there), each line
// followed by a line break; the file is closed whatever happens.
void SaveSwfDataText(const std::string& path, Flash& movie, const SwfReportSource& source,
                     bool pcode, int flashVersion);

}  // namespace trevanne
