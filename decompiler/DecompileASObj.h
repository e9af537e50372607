// The decompiler's front door: the text of every script that belongs to a selected object (a
// frame, a sprite, a button, a PlaceObject2 tag, a placed instance), each under its heading
// ("on (release) {", "[ Frame 2 ]", "#initclip 1") and each written by the generator that its
// version and the options ask for: the p-code listing, the Flash 4 decompiler or the Flash 5/6
// decompiler. Targets are a rich-text control (coloured when asked) or a plain list of lines.
#pragma once

#include "model/Tag.h"

namespace trevanne {

class ClipActionList;
class Dict;
class ScriptTextTarget;
class oBaseObj;
class tActScript;

// One script. forceVersion: the version wanted at least; a greater one than the script's own
// is used instead and passed on as forced. Versions 1 to 4 get the Flash 4 wording, every
// other version the Flash 5/6 one; pcode lists the actions instead.
void DecompileTo(tActScript* script, ScriptTextTarget* target, bool colorize, bool pcode,
                 int forceVersion);

// Every script of object, appended to target. dictionary: the movie's, where a placed
// instance finds its character; limit: the movie window's short-script limit (-1 for none),
// which does not shorten the text.
void DecompileASObj(oBaseObj* object, ScriptTextTarget* target, bool colorize, int limit,
                    int forceVersion, Dict* dictionary, bool pcode);

// A placed instance of the display list, by the parts of its entry: its clip actions (none
// when the entry has no list), then the button or sprite text of the character placed.
void DecompilePlacedInstance(ClipActionList* clipActions, VirKey character,
                             ScriptTextTarget* target, bool colorize, int forceVersion,
                             Dict* dictionary, bool pcode);

}  // namespace trevanne
