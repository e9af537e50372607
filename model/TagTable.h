// The tag table: one row for every tag code from 0 to 64, the only place where tag codes, their
// names, their symbol categories and their object types are written. The constants
// (TagCode::DefineSprite), the factory (NewTag), the names of views and messages (TagName,
// CategoryOf) and the dump all read it; codes beyond the table are generic tags named
// "TagID=" + code.
//
// Columns of TREVANNE_TAG_TABLE(X), one X per code, row i holding code i:
//   code      the tag code
//   Constant  the name of the constant TagCode::Constant
//   name      the name shown for the code (spellings of the original program kept)
//   category  the symbol category of the characters the code defines (Other for the rest)
//   make      what the factory makes: New<Class>, a maker of its own where the constructor
//             takes the code, or Generic for a body kept as raw bytes
#pragma once

#include <cstdint>

namespace trevanne {

class Frame;
class Tag;

#define TREVANNE_TAG_TABLE(X)                                                            \
  X(0, End, "End", Other, Generic)                                                       \
  X(1, ShowFrame, "ShowFrame", Other, Generic)                                           \
  X(2, DefineShape, "DefineShape", Graphic, NewShape)                                    \
  X(3, FreeCharacter, "FreeCharacter", Other, Generic)                                   \
  X(4, PlaceObject, "PlaceObject", Other, New<PlaceObjectTag>)                           \
  X(5, RemoveObject, "RemoveObject", Other, New<RemoveObjectTag>)                        \
  X(6, DefineBits, "DefineBits", Bitmap, New<DefineBitsTag>)                             \
  X(7, DefineButton, "DefineButton", Button, New<DefineButtonTag>)                       \
  X(8, JpegTables, "JpegTables", Other, Generic)                                         \
  X(9, SetBkgColor, "SetBkgColor", Other, New<SetBkgColorTag>)                           \
  X(10, DefineFont, "DefineFont", Font, New<DefineFontTag>)                              \
  X(11, DefineText, "DefineText", Text, NewText)                                         \
  X(12, DoAction, "DoAction", Action, New<DoActionTag>)                                  \
  X(13, DefineFontInfo, "DefineFontInfo", Other, New<DefineFontInfoTag>)                 \
  X(14, DefineSound, "DefineSound", Sound, New<tDefineSoundTag>)                         \
  X(15, StartSound, "StartSound", Other, New<StartSoundTag>)                             \
  X(16, Unknown16, "Unkown16", Other, Generic)                                           \
  X(17, DefineButtonSound, "DefineButtonSound", Sound, New<DefineButtonSoundTag>)        \
  X(18, SoundStreamHead, "SoundStreamHead", Sound, Generic)                              \
  X(19, SoundStreamBlock, "SoundStreamBlock", Sound, Generic)                            \
  X(20, DefineBitsLossless, "DefineBitsLossless", Bitmap, New<DefineBitsLosslessTag>)    \
  X(21, DefineBitsJpeg2, "DefineBitsJpeg2", Bitmap, New<DefineBitsJPEG2Tag>)             \
  X(22, DefineShape2, "DefineShape2", Graphic, NewShape)                                 \
  X(23, DefineButtonCXForm, "DefineButtonCXForm", Other, New<DefineButtonCXFormTag>)     \
  X(24, Protect, "Protect", Other, Generic)                                              \
  X(25, PathsArePostScript, "PathsArePostScript", Other, Generic)                        \
  X(26, PlaceObject2, "PlaceObject2", Other, New<PlaceObject2Tag>)                       \
  X(27, Unknown27, "Unkown27", Other, Generic)                                           \
  X(28, RemoveObject2, "RemoveObject2", Other, New<RemoveObject2Tag>)                    \
  X(29, SyncFrameRealMedia, "SyncFrameRealMedia", Other, Generic)                        \
  X(30, Unknown30, "Unkown30", Other, Generic)                                           \
  X(31, FreeAllCharacters, "FreeAllCharacters", Other, Generic)                          \
  X(32, DefineShape3, "DefineShape3", Graphic, NewShape)                                 \
  X(33, DefineText2, "DefineText2", Text, NewText2)                                      \
  X(34, DefineButton2, "DefineButton2", Button, New<DefineButton2Tag>)                   \
  X(35, DefineBitsJpeg3, "DefineBitsJpeg3", Bitmap, New<DefineBitsJPEG3Tag>)             \
  X(36, DefineBitsLossless2, "DefineBitsLossless2", Bitmap, New<DefineBitsLossless2Tag>) \
  X(37, DefineEditText, "DefineEditText", EditableText, New<DefineEditTextTag>)          \
  X(38, DefineMovie, "DefineMovie", Quicktime, New<DefineMovieTag>)                      \
  X(39, DefineSprite, "DefineSprite", MovieClip, New<DefineSpriteTag>)                   \
  X(40, NameCharacter, "NameCharacter", Other, Generic)                                  \
  X(41, SerialNumber, "SerialNumber", Other, Generic)                                    \
  X(42, DefineTextFormat, "DefineTextFormat", Other, Generic)                            \
  X(43, FrameLabel, "FrameLabel", Other, New<FrameLabelTag>)                             \
  X(44, Unknown44, "Unknown44", Other, Generic)                                          \
  X(45, SoundStreamHead2, "SoundStreamHead2", Other, Generic)                            \
  X(46, DefineMorph, "DefineMorph", ShapeTweening, New<DefineMorphShapeTag>)             \
  X(47, FrameTag, "FrameTag", Other, Generic)                                            \
  X(48, DefineFont2, "DefineFont2", Font, New<DefineFont2Tag>)                           \
  X(49, GenCommand, "GenCommand", Other, Generic)                                        \
  X(50, DefineCommandObj, "DefineCommandObj", Other, Generic)                            \
  X(51, CharacterSet, "CharacterSet", Other, Generic)                                    \
  X(52, FontRef, "FontRef", Other, Generic)                                              \
  X(53, Unknown53, "Unknown53", Other, Generic)                                          \
  X(54, Unknown54, "Unknown54", Other, Generic)                                          \
  X(55, Unknown55, "Unknown55", Other, Generic)                                          \
  X(56, ExportAssets, "ExportAssets", Other, New<ExportAssetsTag>)                       \
  X(57, ImportAssets, "ImportAssets", Imported, New<ImportAssetsTag>)                    \
  X(58, EnableDebugger, "EnableDebugger", Other, Generic)                                \
  X(59, InitClip, "InitClip", Other, New<InitClipTag>)                                   \
  X(60, VideoStream, "Embedded Video", EmbeddedVideo, New<VideoStreamTag>)               \
  X(61, VideoData, "Video Data", Other, New<VideoDataTag>)                               \
  X(62, NewFontInfo, "NewFontInfo", Other, New<DefineFontInfo2Tag>)                      \
  X(63, DebugMX1, "DebugMX1", Other, Generic)                                            \
  X(64, DebugMX2, "DebugMX2", Other, Generic)

namespace TagCode {
#define TREVANNE_TAG_CONSTANT(code, Constant, ...) inline constexpr uint16_t Constant = code;
TREVANNE_TAG_TABLE(TREVANNE_TAG_CONSTANT)
#undef TREVANNE_TAG_CONSTANT
}  // namespace TagCode

// The symbol categories, in the order of their numbers (CategoryOf) and names (CategoryName).
enum class TagCategory : uint8_t {
  Other,
  Graphic,
  Button,
  MovieClip,
  Text,
  Action,
  Sound,
  Font,
  Bitmap,
  ShapeTweening,
  Quicktime,
  Imported,
  EditableText,
  EmbeddedVideo,
};
inline constexpr int kTagCategoryCount = 14;
static_assert(static_cast<int>(TagCategory::EmbeddedVideo) + 1 == kTagCategoryCount);

struct TagRow {
  uint16_t code;
  const char* name;
  TagCategory category;
  // A new tag of the row's type owned by frame (which may be none); none when memory runs out.
  Tag* (*make)(Frame* frame, uint16_t code);
};

// The row of a code; none beyond the table.
const TagRow* FindTagRow(uint32_t code);

}  // namespace trevanne
