// trevanne-cli timeline: the main timeline's data as text, as the timeline grid shows it: a
// ruler of frame numbers, a row of frame markers, then one row per layer with one character
// per frame.
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "core/Preferences.h"
#include "model/Flash.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineInfo.h"

namespace trevanne::cli {
namespace {

// The depth right-aligned in five columns, the mask mark and a blank.
constexpr size_t kRowHead = 7;
constexpr int kRulerStep = 5;

void EndLine(std::string& line, std::string& text) {
  line.erase(line.find_last_not_of(' ') + 1);
  text += line + "\n";
  line.clear();
}

// Frame 1 and every fifth frame, each number starting above its frame, as long as it leaves a
// blank after the number before it.
std::string Ruler(const ttimelineinfo& info) {
  std::string line(kRowHead, ' ');
  for (int32_t f = 1; f <= info.FrameCount; ++f) {
    if (f != 1 && f % kRulerStep != 0) continue;
    const size_t column = kRowHead + f - 1;
    if (line.size() > kRowHead && line.size() >= column) continue;
    line.resize(column, ' ');
    line += std::to_string(info.FirstFrameNumber + f - 1);
  }
  return line;
}

char FrameMarker(uint8_t flags) {
  if (flags & (TimelineFrame::Label | TimelineFrame::Anchor)) return 'L';
  if (flags & TimelineFrame::Actions) return 'a';
  if (flags & (TimelineFrame::StartSound | TimelineFrame::StreamHead | TimelineFrame::StreamBlock))
    return 's';
  if (flags & TimelineFrame::Refilled) return '|';
  return ' ';
}

const char* CellMark(uint16_t cell) {
  if (cell == 0) return ".";
  if (cell & LayerChange::Placed) return cell & LayerChange::ClipDepth ? "M" : "\xE2\x80\xA2";
  if (cell & LayerChange::ShapeTween) return "t";
  if (cell & LayerChange::ColorTransform) return "c";
  if (cell & LayerChange::Matrix) return "x";
  return "-";
}

std::string RowHead(const ttlLayer& layer) {
  char head[kRowHead + 1];
  std::snprintf(head, sizeof head, "%5d%c ", static_cast<int>(layer.Depth),
                layer.Masked ? 'm' : ' ');
  return head;
}

std::string TimelineText(const ttimelineinfo& info) {
  std::string text;
  std::string line = Ruler(info);
  EndLine(line, text);
  line.assign(kRowHead, ' ');
  for (int32_t f = 1; f <= info.FrameCount; ++f) line += FrameMarker(info.GetFrameFlags(f));
  EndLine(line, text);
  for (const auto& layer : info.Layers) {
    line = RowHead(*layer);
    for (int32_t f = 1; f <= info.FrameCount; ++f) line += CellMark(layer->CellAt(f));
    EndLine(line, text);
  }
  return text;
}

bool PrintTimeline(const std::string& file, const Invocation& inv) {
  Prefs().LayerSortingReversed = inv.Has("reversed");
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result == LoadResult::Cancelled) return false;
  ttimelineinfo info;
  // After a failure the frames before it are shown.
  const bool built = BuildTimeline(movie, info);
  std::fputs(TimelineText(info).c_str(), stdout);
  return built && result == LoadResult::Loaded;
}

int RunTimeline(const Invocation& inv) {
  return ForEachFile(inv, PrintTimeline);
}

}  // namespace

Command TimelineCommand() {
  return {"timeline",
          "print the main timeline as the timeline grid shows it: a ruler, the frame markers "
          "(L label, a actions, s sound, | emptied and refilled), then one row per layer with "
          "one character per frame",
          "FILE...",
          {{"reversed", "", "the smallest depth in the top row"}},
          RunTimeline};
}

}  // namespace trevanne::cli
