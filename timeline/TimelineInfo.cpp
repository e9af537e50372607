/*
 * Replays the main timeline frame by frame through the display list and records it as rows of
 * cells, one row per depth. Each frame first appends a cell to the row of every occupied depth,
 * then ors the frame's change bits into those cells and stores its flag byte. Mask ranges are only
 * noted along the way. The closing step resolves them, rewinds the display list and sorts the
 * rows, which until then stand in order of first appearance.
 */
#include "timeline/TimelineInfo.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "core/Preferences.h"
#include "core/StatusManager.h"
#include "model/Flash.h"
#include "timeline/DisplayList.h"
#include "timeline/LayerType.h"
#include "timeline/TimelineReplay.h"

namespace trevanne {
namespace {

// A depth is a 16-bit number, so tables of this size can be indexed by any depth without a range
// check.
constexpr int32_t kDepths = 65536;
// The cells of all rows together; a timeline needs far fewer (20,000 frames of 200 depths are
// 4 million), and a file must not make the build take more memory than this.
constexpr int64_t kMaxCells = int64_t{1} << 27;

class TimelineBuilder {
 public:
  TimelineBuilder(FrameList& frames, Dict* dict, ttimelineinfo& info)
      : frames_(frames),
        dict_(dict),
        info_(info),
        rowOfDepth_(kDepths, -1),
        maskEdges_(kDepths + 1, 0) {}

  void Build() {
    info_.FrameCount = frames_.Count();
    info_.FrameFlags.assign(info_.FrameCount, 0);
    // A failed replay is closed like a complete one, so the rows gathered so far are trimmed,
    // marked and sorted, and the display list is rewound before the exception goes on.
    try {
      for (int32_t f = 1; f <= info_.FrameCount; ++f) {
        GotoFrame(frames_, f, dict_);
        AddFrame(f);
        Status().SetProgress(static_cast<int>(f * 100LL / info_.FrameCount));
      }
    } catch (...) {
      Finish();
      throw;
    }
    Finish();
  }

 private:
  // The last type looked up for a row, kept so that the character is resolved again only when the
  // entry's VirID changes. The index in types_ equals the row's index in info_.Layers.
  struct RowType {
    VirKey vir = 0;
    int type = -1;  // not known yet
  };

  void AddFrame(int32_t f) {
    const LayerList& list = LayersOf(frames_);
    // One cell per depth: several entries at a depth share it, the first giving its type.
    list.ForEachDepth([&](uint16_t depth, const Layer* first) {
      const int32_t row = RowOf(depth, f);
      // The shift binds tighter than the or: a movie clip (type 5) gives 0x20 | 0x0500 = 0x0520.
      AppendCell(row, f, static_cast<uint16_t>(TimelineCell::Occupied | TypeOf(row, *first) << 8));
    });
    // Runs after the loop above, because back() has to be the cell of this frame. Changes of
    // several entries at one depth merge in one cell, and the 0xFF mask keeps them out of the type
    // byte.
    for (const Layer* layer : list.TouchedLayers()) {
      info_.Layers[rowOfDepth_[layer->Depth]]->Cells.back() |= layer->Changes & 0xFF;
      if (layer->ClipDepthSet) MarkMasked(layer->Depth + 1, layer->ClipDepth);
    }
    uint8_t flags = 0;
    if (!list.Labels.empty()) flags |= TimelineFrame::Label;
    if (!list.Anchors.empty()) flags |= TimelineFrame::Anchor;
    if (!list.FrameActions.empty()) flags |= TimelineFrame::Actions;
    if (list.Refilled) flags |= TimelineFrame::Refilled;
    // Moves bits 8 to 10 of SoundFlags to bits 5 to 7, so 0x100 becomes StartSound (0x20), 0x200
    // StreamHead and 0x400 StreamBlock.
    flags |= (list.SoundFlags >> 3) & 0xE0;
    info_.SetFrameFlags(f, flags);
  }

  int32_t RowOf(uint16_t depth, int32_t f) {
    int32_t& row = rowOfDepth_[depth];
    if (row < 0) {
      auto record = std::make_unique<ttlLayer>();
      record->Depth = depth;
      record->FirstFrame = f;
      // The index is taken before the push, and types_ grows in the same step to stay parallel to
      // Layers.
      row = info_.LayerCount();
      info_.Layers.push_back(std::move(record));
      types_.emplace_back();
    }
    return row;
  }

  int TypeOf(int32_t row, const Layer& first) {
    RowType& known = types_[row];
    if (known.type < 0 || known.vir != first.VirID) {
      known.vir = first.VirID;
      known.type = SymbolTypeCode(first, dict_);
    }
    return known.type;
  }

  // Frames in which the depth was empty get their 0 cells only when it is occupied again, so
  // that nothing follows a row's last occupied frame.
  void AppendCell(int32_t row, int32_t f, uint16_t cell) {
    ttlLayer& record = *info_.Layers[row];
    // With FirstFrame 3, cells for frames 3 and 4, and f = 7, this is 4: the row gets zeros for
    // frames 5 and 6 and then the new cell, and cells_ grows by 4 + 1 - 2 = 3. The limit is
    // checked before the row grows.
    const int64_t cellsBefore = static_cast<int64_t>(f) - record.FirstFrame;
    cells_ += cellsBefore + 1 - record.CellCount();
    if (cells_ > kMaxCells) CriticalError("ttimelineinfo.BuildTimelineInfo:too many cells");
    record.Cells.resize(static_cast<size_t>(cellsBefore), 0);
    record.Cells.push_back(cell);
  }

  // A mask covers the depths above its own up to and including its clip depth.
  void MarkMasked(int32_t first, int32_t last) {
    if (first > last) std::swap(first, last);
    first = std::clamp(first, 0, kDepths - 1);
    last = std::clamp(last, 0, kDepths - 1);
    // Only the ends of a range are noted: a mask at depth 3 with clip depth 6 adds 1 at 4 and
    // takes 1 away at 7. The table has one slot more than there are depths, for ranges that end at
    // 65535.
    ++maskEdges_[first];
    --maskEdges_[last + 1];
  }

  void Finish() {
    int32_t covering = 0;
    std::vector<bool> masked(kDepths);
    for (int32_t depth = 0; depth < kDepths; ++depth) {
      // The running sum is the number of mask ranges that cover this depth, so overlapping masks
      // need no special care.
      covering += maskEdges_[depth];
      masked[depth] = covering > 0;
    }
    for (auto& record : info_.Layers) {
      record->Masked = masked[record->Depth] ? 1 : 0;
      while (!record->Cells.empty() && record->Cells.back() == 0) record->Cells.pop_back();
      record->Cells.shrink_to_fit();
    }
    ResetDisplayList(frames_);
    const int sign = Prefs().LayerSortingReversed ? -1 : 1;
    // Sorting makes the row numbers in rowOfDepth_ and types_ stale, so no cell may be added after
    // it. No two rows share a depth, so ties cannot occur.
    std::sort(info_.Layers.begin(), info_.Layers.end(), [sign](const auto& a, const auto& b) {
      return sign > 0 ? a->Depth > b->Depth : a->Depth < b->Depth;
    });
  }

  FrameList& frames_;
  Dict* dict_;
  ttimelineinfo& info_;
  std::vector<int32_t> rowOfDepth_;
  std::vector<int32_t> maskEdges_;
  std::vector<RowType> types_;
  int64_t cells_ = 0;
};

}  // namespace

uint16_t ttlLayer::CellAt(int32_t frame) const {
  const int64_t index = static_cast<int64_t>(frame) - FirstFrame;
  return index >= 0 && index < CellCount() ? Cells[static_cast<size_t>(index)] : 0;
}

void ttimelineinfo::Clear() {
  Layers.clear();
  FrameFlags.clear();
  FrameCount = 0;
}

void ttimelineinfo::SetFrameFlags(int32_t frame, uint8_t bits) {
  if (frame >= 1 && frame <= FrameCount && frame <= static_cast<int32_t>(FrameFlags.size()))
    FrameFlags[frame - 1] = bits;
}

uint8_t ttimelineinfo::GetFrameFlags(int32_t frame) const {
  return frame >= 1 && frame <= static_cast<int32_t>(FrameFlags.size()) ? FrameFlags[frame - 1] : 0;
}

void BuildTimelineInfo(Flash* movie, ttimelineinfo* info) {
  if (!info) return;
  info->Clear();
  if (!movie) return;
  TimelineBuilder(movie->Frames, &movie->MovieDict, *info).Build();
}

}  // namespace trevanne
