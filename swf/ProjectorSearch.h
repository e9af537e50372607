// Finds the movies embedded in a file that is not a SWF file itself (typically a Flash
// projector executable), lets the user pick one and leaves it as "extracted.swf" in the
// process's scratch folder, for the movie loader to open instead of the chosen file.
#pragma once

#include <string>

namespace trevanne {

// Results of ExtractSwf.
constexpr int kSwfExtracted = 0;
constexpr int kSwfExtractError = -1;     // unreadable file, or a scratch file write or move failed
constexpr int kNoSwfCandidate = -2;      // nothing that looks like a SWF header
constexpr int kSwfReplaceDeclined = -3;  // the user kept an earlier "extracted.swf"
constexpr int kSwfChoiceCancelled = -4;  // the user cancelled the choice of a candidate

// At most this many candidates are kept; a scan that finds more warns and stops there, so
// that a file full of header look-alikes cannot grow the list and the scratch files unbounded.
constexpr int kMaxSwfCandidates = 256;

// Searches fileName for embedded SWF headers, cuts every candidate into a scratch file and
// moves the chosen one to "extracted.swf". On kSwfExtracted, extractedPath is that file's path;
// otherwise it is empty. The scratch files are removed on every path.
int ExtractSwf(const std::string& fileName, std::string& extractedPath);

}  // namespace trevanne
