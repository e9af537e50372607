/*
 * Answers lookups by action code through a 256-entry index computed at compile time, so finding a
 * row takes no search; the name lookups and the known test also filter out reserved rows.
 */
#include "actions/ActionTable.h"

#include <array>
#include <iterator>

namespace trevanne {
namespace {

constexpr bool RowsRiseByCode() {
  for (size_t i = 1; i < std::size(kActionRows); ++i) {
    if (kActionRows[i].code <= kActionRows[i - 1].code) return false;
  }
  return true;
}
static_assert(RowsRiseByCode(), "the action table lists each code once, by rising code");

// The row index of every code; -1 for codes outside the table.
constexpr std::array<int16_t, 256> kRowOfCode = [] {
  std::array<int16_t, 256> rows{};
  // Zero can't mean "no row", because code 0x00 sits at row 0.
  rows.fill(-1);
  for (size_t i = 0; i < std::size(kActionRows); ++i)
    rows[kActionRows[i].code] = static_cast<int16_t>(i);
  return rows;
}();

const ActionRow* KnownRow(uint16_t code) {
  const ActionRow* row = FindActionRow(code);
  return row && row->status == ActionStatus::Known ? row : nullptr;
}

}  // namespace

const ActionRow* FindActionRow(uint16_t code) {
  // The range test must come first: a 16-bit code such as 0x0196 would read past the 256 entries.
  if (code >= kRowOfCode.size() || kRowOfCode[code] < 0) return nullptr;
  return &kActionRows[kRowOfCode[code]];
}

bool IsKnownAction(uint16_t code) {
  return KnownRow(code) != nullptr;
}

const char* ActionPcodeName(uint16_t code) {
  const ActionRow* row = KnownRow(code);
  return row ? row->pcodeName : "?";
}

const char* ActionLongName(uint16_t code) {
  const ActionRow* row = KnownRow(code);
  return row ? row->longName : "?";
}

}  // namespace trevanne
