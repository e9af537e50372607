// SVG drawings straight from the shape model: every fill style of a shape as one path of the
// closed regions whose edges carry it on either side (each edge turned so that the style lies
// on the same side), then the strokes of every line style, in the layers that records with new
// styles begin. Coordinates stay in twips under a scale of 1/20, so the view box is in pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trevanne {

class ButtonTag;
class DefineEditTextTag;
class DefineMorphShapeTag;
class DefineShapeTag;
class DefineTextTag;
class Dict;
class FontTag;
class FrameList;
class SwfRect;
class ShapeX;

// The picture file of a bitmap for a bitmap fill, with its MIME type (image/png or image/jpeg);
// empty when there is none.
using SvgBitmapSource = std::function<std::vector<uint8_t>(int32_t id, std::string& mime)>;

std::string ShapeSvg(const DefineShapeTag& shape, const SvgBitmapSource& bitmaps);
// The morph shape between its start (ratio 0) and its end (ratio 1).
std::string MorphSvg(const DefineMorphShapeTag& morph, double ratio,
                     const SvgBitmapSource& bitmaps);
// A static text drawn with the glyph outlines of its fonts, in the colours of its records.
std::string TextSvg(const DefineTextTag& text);
// An edit text's initial text (HTML read as its visible text) in its bounds, at its font's
// height, colour and alignment, one line a line break.
std::string EditTextSvg(const DefineEditTextTag& edit);
// Frame `frame` (1-based) of a timeline: its instances by depth under their matrices and colour
// transforms (shapes, morph shapes, static and edit texts, buttons in their up state, sprites
// at their first frame as symbols of the definitions, video as the player's placeholder frame),
// masks as clip paths, in the stage rectangle, over the background colour (0xRRGGBB) when one
// is given. A bitmap is embedded once however often it fills.
std::string FrameSvg(FrameList& frames, Dict* dict, int32_t frame, const SwfRect& stage,
                     const SvgBitmapSource& bitmaps,
                     std::optional<uint32_t> background = std::nullopt);
// A button in its up state, as FrameSvg draws it, in the button's bounds.
std::string ButtonSvg(ButtonTag& button, const SvgBitmapSource& bitmaps);
// Every glyph of the font in a row of 1024-twip cells, black, each in a group named after its
// index (and its character code when the font has a code table).
std::string FontSheetSvg(const FontTag& font);

}  // namespace trevanne
