// The scripts of a movie as one text file per script entry, in folders by where the script
// lives: scripts/frame_3/DoAction.as, scripts/sprite_12/frame_1/DoAction.as,
// scripts/frame_2/PlaceObject2_5.as (clip actions at depth 5), scripts/button_4/on_release.as
// (one file per condition of a button).
#pragma once

#include <cstdint>
#include <string>

namespace trevanne {

class ExportTarget;
class Flash;

// The name of a button condition word: "on_release", "on_press_release", "on_keyPress_65".
std::string ButtonConditionName(uint16_t condition);

// Writes every script of the movie, decompiled or (pcode) as p-code listings (".pcode").
void ExportScripts(Flash& movie, ExportTarget& target, bool pcode);

}  // namespace trevanne
