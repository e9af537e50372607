/*
 * Builds the caption, icon and rows for the current selection as plain strings. FillPropertyPanel
 * resets the panel, then branches: when the selected entry is the movie itself the timeline's
 * selection kind decides, otherwise the entry's ObjectID does. Both branches share the row
 * builders for frames, layers and tags, and a tag's own rows are chosen by its TagID. The builders
 * append through a RowWriter, which carries the swf version for decoding the movie's texts, so
 * rows appear in the order of the calls.
 */
#include "views/PropertyRows.h"

#include <cmath>

#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "decompiler/ScriptEntries.h"
#include "model/AssetTags.h"
#include "model/BitmapTags.h"
#include "model/ButtonTags.h"
#include "model/Flash.h"
#include "model/FontTags.h"
#include "model/Shapes.h"
#include "model/SoundTags.h"
#include "model/SpriteTags.h"
#include "model/TagNames.h"
#include "model/TextTags.h"
#include "model/VideoTags.h"
#include "timeline/DisplayList.h"
#include "timeline/TimelineReplay.h"
#include "views/FlashInfo.h"

namespace trevanne {
namespace {

const char* YesNo(bool on) {
  return on ? "yes" : "no";
}

// Twenty twips make a pixel. The division is done in double, so 30 twips keep their half pixel,
// unlike in WholePixels.
std::string Pixels(double twips) {
  return FloatText(twips / 20);
}

// Bounds may lie at both ends of the 32-bit range: their extent is taken beyond it.
std::string ExtentPixels(int32_t from, int32_t to) {
  return Pixels(static_cast<double>(to) - from);
}

// Whole pixels, the fraction dropped.
std::string WholePixels(uint16_t twips) {
  // Integer division: 59 twips give 2.
  return std::to_string(twips / 20);
}

// Two decimals whatever the locale.
std::string TwoDecimals(double x) {
  // Rounding to whole hundredths first lets both parts be printed as integers: 1/12 gives 8, which
  // becomes "0." followed by a padding zero and "8".
  const auto hundredths = static_cast<int64_t>(std::llround(x * 100));
  const int64_t cents = hundredths % 100;
  return std::to_string(hundredths / 100) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

// Appends rows to a list that it only refers to, so the list must outlive the writer. Add takes
// text that is ready to show; AddText takes the movie's raw bytes and decodes them by the version
// given to the constructor.
class RowWriter {
 public:
  RowWriter(PropertyRows& rows, int swfVersion) : rows_(rows), version_(swfVersion) {}

  void Add(const std::string& property, const std::string& value) {
    rows_.push_back({property, value});
  }
  // Narrow integers widen to int64_t here, so a uint8_t is printed as a number and not as a
  // character.
  void Add(const std::string& property, int64_t value) { Add(property, std::to_string(value)); }
  void AddIfSet(const std::string& property, const std::string& value) {
    if (!value.empty()) Add(property, value);
  }
  // The movie's own bytes, shown as UTF-8.
  void AddText(const std::string& property, const std::string& bytes) {
    Add(property, MovieTextToUtf8(bytes, version_));
  }
  void AddYesNo(const std::string& property, bool on) { Add(property, YesNo(on)); }

 private:
  PropertyRows& rows_;
  int version_;
};

// A tag without a dictionary has no header to ask, so its texts are decoded as version 6;
// DisplayName and AddLayerRows fall back to the same number.
int VersionOf(const Tag& tag) {
  return tag.TagDict ? tag.TagDict->Header.Version : 6;
}

// "65 A 66 B ": each code in decimal, a blank, the character of its low byte, a blank.
std::string CodeTableText(const WordList& codes) {
  std::string text;
  for (const uint16_t code : codes.Items()) {
    // Code 321 is 0x141 with the low byte 0x41, so it shows as "321 A ". A low byte of 0 adds no
    // character, which keeps a NUL out of the text.
    const char low = static_cast<char>(code & 0xFF);
    text += std::to_string(code) + " " + (low ? std::string(1, low) : std::string()) + " ";
  }
  return text;
}

std::string NumbersText(const WordList& values) {
  std::string text;
  for (const uint16_t value : values.Items()) text += std::to_string(value) + " ";
  return text;
}

void AddFontInfoRows(const DefineFontInfoTag& info, RowWriter& w) {
  // The cast tells the two kinds of tag apart: it is null for a plain DefineFontInfoTag, which
  // then gets the caption with 13 and no language row.
  const auto* info2 = As<DefineFontInfo2Tag>(&info);
  w.Add("Font Info", info2 ? "Tag ID=62" : "TagID=13");
  w.AddText("Font Name", info.FontName);
  w.Add("Code Table", CodeTableText(info.CodeTable));
  const uint8_t f = info.Flags;
  w.AddYesNo("ShiftJIS", f & 0x10);
  w.AddYesNo("Unicode", f & 0x20);
  w.AddYesNo("Ansi", f & 0x08);
  w.AddYesNo("Wide Chars", f & 0x01);
  w.AddYesNo("Italic", f & 0x04);
  w.AddYesNo("Bold", f & 0x02);
  w.AddYesNo("Reserved 1", f & 0x40);
  w.AddYesNo("Reserved 2", f & 0x80);
  if (info2) w.Add("Language Code?", info2->Language);
}

void AddFontInfos(const Tag& font, RowWriter& w) {
  if (!font.TagDict) return;
  // Both codes are looked up by the font's VirID, so a font with a tag under each gets two blocks
  // of rows, the DefineFontInfo one first.
  for (uint16_t code : {TagCode::DefineFontInfo, TagCode::NewFontInfo}) {
    if (const auto* info = As<DefineFontInfoTag>(font.TagDict->FindRelatedSpeTag(code, font.VirID)))
      AddFontInfoRows(*info, w);
  }
}

void AddShapeRows(const DefineShapeTag& shape, RowWriter& w) {
  w.Add("Shape record count", shape.Shape.Count());
  w.Add("Linestyle count", shape.Shape.LineStyles.Count());
  w.Add("Fillstyle count", shape.Shape.FillStyles.Count());
}

void AddSoundRows(const tDefineSoundTag& sound, RowWriter& w) {
  static const char* const kFormats[] = {"Uncompressed", "ADPCM Compressed", "MP3 Compressed"};
  static const char* const kRates[] = {"5.5 khz", "11 khz", "22 khz", "44 khz"};
  // Only formats 0 to 2 have a name in the table; a 6 shows as "? 6" instead of reading past its
  // end.
  w.Add("Format", sound.Format < 3 ? std::string(kFormats[sound.Format])
                                   : "? " + std::to_string(sound.Format));
  // The mask keeps the index within the four names.
  w.Add("Sample rate", kRates[sound.Rate & 3]);
  w.Add("Sample size", sound.Size ? "16 bit" : "8 bit");
  w.Add("Type", sound.Type ? "Stereo" : "Mono");
  w.Add("Sample count", sound.SampleCount);
}

void AddButtonRows(const ButtonTag& button, RowWriter& w) {
  if (const auto* button2 = As<DefineButton2Tag>(&button)) {
    const uint8_t mode = button2->MenuFlags;
    // Modes 0 and 1 have names, and another value is shown as its number. A button that is not a
    // DefineButton2Tag gets no such row.
    w.Add("Track mode", mode == 0 ? "Button" : mode == 1 ? "Menu item" : std::to_string(mode));
  }
  if (button.HasActions()) w.Add("Has button actions", "yes");
  const Dict* dict = button.TagDict;
  // The colour transform and the sounds are tags of their own, found through the dictionary by the
  // button's VirID. Without a dictionary the rows made so far are all there is.
  if (!dict) return;
  if (dict->FindRelatedSpeTag(TagCode::DefineButtonCXForm, button.VirID))
    w.Add("Has color transform", "yes");
  const auto* sounds =
      As<DefineButtonSoundTag>(dict->FindRelatedSpeTag(TagCode::DefineButtonSound, button.VirID));
  if (!sounds) return;
  static const char* const kSlots[] = {"Sound (Roll out)", "Sound (Roll over)", "Sound (Press)",
                                       "Sound (Release)"};
  // The slot number is also the index of its caption, so the order of kSlots must match the order
  // of Slots. Empty slots give no row.
  for (int i = 0; i < 4; ++i) {
    if (sounds->Slots[i].Present) w.Add(kSlots[i], sounds->Slots[i].Sound.IdAsRead);
  }
}

void AddEditTextRows(const DefineEditTextTag& text, RowWriter& w) {
  const uint16_t f = text.Flags;
  // An optional field is shown only when its flag bit is set, so a value that the tag did not
  // carry is not mistaken for a real one. The variable name has no such bit and gets its row even
  // when empty.
  if (f & DefineEditTextTag::HasFont) w.Add("Font ID", text.Font.IdAsRead);
  if (f & DefineEditTextTag::HasTextColor) w.Add("Color RGB", text.TextColor.HexText());
  if (f & DefineEditTextTag::HasMaxLength) w.Add("Max length", text.MaxLength);
  if (f & DefineEditTextTag::HasLayout) {
    w.Add("Align", text.AlignName());
    w.Add("Left margin (px)", WholePixels(text.LeftMargin));
    w.Add("Right margin (px)", WholePixels(text.RightMargin));
    w.Add("Indent (px)", WholePixels(text.Indent));
    w.Add("Line spacing (px)", WholePixels(text.Leading));
  }
  w.AddText("Variable name", text.VariableName);
  if (f & DefineEditTextTag::HasText) w.AddText("Initial text", text.InitialText);
  struct FlagRow {
    uint16_t bit;
    const char* name;
    const char* value;
  };
  static const FlagRow kRows[] = {{0x1000, "No Select", "Yes"},    {0x0800, "Border", "Yes"},
                                  {0x0100, "Use Outlines", "Yes"}, {0x0040, "Word Wrap", "Yes"},
                                  {0x0020, "Multiline", "Yes"},    {0x0010, "Password", "Yes"},
                                  {0x0008, "Read Only", "Yes"},    {0x8000, "ReservedBit 1", "Set"},
                                  {0x4000, "Auto Size", "Yes"},    {0x0400, "ReservedBit 3", "Set"},
                                  {0x0200, "HTML", "Yes"}};
  // Unlike the yes/no rows of fonts, a bit that is not set leaves no row. The rows follow the
  // table and not the bit order: flags 0x0220 give "Multiline" and then "HTML".
  for (const FlagRow& row : kRows) {
    if (f & row.bit) w.Add(row.name, row.value);
  }
}

void AddFont2Rows(const DefineFont2Tag& font, RowWriter& w) {
  w.Add("Outline Count", font.Glyphs.Count());
  w.AddText("Font Name", font.FontName);
  // The low byte holds the flags shown one by one; what lies above it is printed as a single
  // number under "Reserved Bits".
  const uint8_t f = font.Flags & 0xFF;
  static const char* const kBits[] = {"ShiftJIS",   "Unicode", "Ansi", "Wide Offsets",
                                      "Wide Codes", "Italic",  "Bold"};
  // The names run from bit 6 down to bit 0: i = 0 tests 0x40 for "ShiftJIS" and i = 6 tests 0x01
  // for "Bold". Bit 7 is handled apart because it also decides whether the layout rows follow.
  for (int i = 0; i < 7; ++i) w.AddYesNo(kBits[i], f & (1 << (6 - i)));
  w.AddYesNo("Has Layout", f & 0x80);
  if (f & 0x80) {
    w.Add("Ascent", font.Ascent);
    w.Add("Descent", font.Descent);
    w.Add("Leading", font.Leading);
    w.Add("Code Table", CodeTableText(font.Codes));
    w.Add("Advance Table", NumbersText(font.Advances));
    w.Add("Kerning Table", NumbersText(font.Kerning));
  }
  w.Add("Reserved Bits", font.Flags >> 8);
  AddFontInfos(font, w);
}

// Picks the rows by TagID, then checks the object's class with As before reading its fields, so a
// tag whose object is of another class gets no rows here. Codes without a case are normal and add
// nothing; AddTagRows still goes on with the export names and the size.
void AddKindRows(Tag& tag, RowWriter& w) {
  switch (tag.TagID) {
    case TagCode::DefineShape:
    case TagCode::DefineShape2:
    case TagCode::DefineShape3:
      if (const auto* shape = As<DefineShapeTag>(&tag)) AddShapeRows(*shape, w);
      break;
    case TagCode::DefineFont:
      if (const auto* font = As<FontTag>(&tag)) {
        w.Add("Outline count", font->Glyphs.Count());
        AddFontInfos(*font, w);
      }
      break;
    case TagCode::DefineText:
    case TagCode::DefineText2:
      if (const auto* text = As<DefineTextTag>(&tag))
        if (!text->Text().empty()) w.AddText("Text", text->Text());
      break;
    case TagCode::DefineSound:
      if (const auto* sound = As<tDefineSoundTag>(&tag)) AddSoundRows(*sound, w);
      break;
    case TagCode::DefineButton:
    case TagCode::DefineButton2:
      if (const auto* button = As<ButtonTag>(&tag)) AddButtonRows(*button, w);
      break;
    case TagCode::DefineEditText:
      if (const auto* text = As<DefineEditTextTag>(&tag)) AddEditTextRows(*text, w);
      break;
    case TagCode::DefineMovie:
      if (const auto* movie = As<DefineMovieTag>(&tag)) w.AddText("Movie name", movie->Name);
      break;
    case TagCode::DefineSprite:
      if (const auto* sprite = As<DefineSpriteTag>(&tag)) {
        // One call yields a set of bits for the sprite's frames together, and both yes/no rows
        // below are read from it.
        const int flags = SpriteActionFlags(sprite->Frames);
        w.Add("Frame count", sprite->Frames.Count());
        w.AddYesNo("Has frame actions", flags & EntryActions::Actions);
        w.AddYesNo("Has clip actions", flags & EntryActions::ClipActions);
      }
      break;
    case TagCode::DefineFont2:
      if (const auto* font = As<DefineFont2Tag>(&tag)) AddFont2Rows(*font, w);
      break;
    case TagCode::ImportAssets:
      if (const auto* import = As<ImportAssetsTag>(&tag)) {
        w.AddText("URL", import->URL);
        w.AddText("Import ID", import->AssetName);
      }
      break;
    case TagCode::VideoStream:
      if (const auto* video = As<VideoStreamTag>(&tag)) {
        w.Add("Frame Count", video->FrameCount);
        w.Add("Video Data Count", video->VideoFrames.Count());
        w.Add("Width", video->Width);
        w.Add("Height", video->Height);
      }
      break;
    default:
      break;
  }
}

// Decides which tag codes get "Width" and "Height" from GetBounds in AddTagRows. Besides the
// listed codes the range 32 to 37 counts, so 37 and 39 pass but 38 does not. The video stream
// writes its own size rows in AddKindRows; adding its code here would show them twice.
bool HasSizeRows(uint16_t code) {
  switch (code) {
    case 2:
    case 6:
    case 7:
    case 11:
    case 20:
    case 21:
    case 22:
    case 39:
    case 46:
      return true;
    default:
      return code >= 32 && code <= 37;
  }
}

void AddHead(Tag& tag, int32_t firstFrameNo, RowWriter& w) {
  w.Add("Tag ID", TagName(tag.TagID) + " (" + std::to_string(tag.TagID) + ")");
  w.Add("Data Size", SizeText(tag.GetBodyLength()));
  try {
    if (tag.TagFrame) {
      // FrameNo counts from 1 and firstFrameNo is the number shown for the first frame: frame 5
      // stays 5 when that is 1 and becomes 4 when it is 0. A result of 0 or less gives no row.
      const int32_t n = tag.TagFrame->FrameNo();
      if (n > 0) w.Add("Defined in frame", n + firstFrameNo - 1);
    }
  } catch (const MyException&) {
  }
}

std::string DisplayName(const Tag* tag) {
  // The tag may be null, since a library entry can be without a character; null goes on to
  // SymbolText, and only the version needs a guard here.
  return MovieTextToUtf8(SymbolText(tag), tag ? VersionOf(*tag) : 6);
}

int IconOf(const Tag* tag, int without) {
  return tag ? CategoryOf(tag->TagID) : without;
}

std::string FrameCaption(int32_t n) {
  return "Frame " + std::to_string(n);
}

// Fills the panel for a selection in the timeline. Caption and icon are set before the rows are
// built, so a failure in a row builder still leaves the panel with its heading.
void FillForTimeline(const PanelSelection& s, PropertyPanel& panel) {
  Flash& movie = *s.Movie;
  switch (s.SelectionKind) {
    case 1:
      panel.Caption = "All";
      panel.Icon = PanelIcon::Movie;
      AddMovieRows(movie, panel.Rows);
      return;
    case 2: {
      panel.Caption = FrameCaption(s.TimelineX);
      panel.Icon = PanelIcon::Frame;
      // When GetFrame finds no frame of that number, the caption stands alone without rows.
      if (const Frame* frame = movie.Frames.GetFrame(s.TimelineX))
        AddFrameRows(*frame, s.TimelineX, movie.MovieDict.Header.FrameRate, panel.Rows);
      return;
    }
    case 3: {
      // A cell can exist while its character is not found: the caption is then like "Frame 3 Layer
      // 2" with the icon None, and the placement rows still follow. Without a cell the caption has
      // the same form, but the icon is Timeline and there are no rows.
      Tag* character = s.Cell ? s.Cell->Character(&movie.MovieDict) : nullptr;
      panel.Caption = character
                          ? DisplayName(character)
                          : FrameCaption(s.TimelineX) + " Layer " + std::to_string(s.CursorDepth);
      panel.Icon = s.Cell ? IconOf(character, PanelIcon::None) : PanelIcon::Timeline;
      if (!s.Cell) return;
      panel.Rows.push_back({"Frame", std::to_string(s.TimelineX)});
      AddLayerRows(*s.Cell, &movie.MovieDict, panel.Rows);
      // The head with tag kind, size and frame is left out for a placed instance, whose rows begin
      // with its frame and placement.
      if (character) AddTagRows(*character, false, s.FirstFrameNo, panel.Rows);
      return;
    }
    default:
      panel.Caption = "Timeline";
      return;
  }
}

// Fills the panel for an entry of a list view. ObjectID decides which class the static_cast
// assumes, so a case label and its cast must be changed together. Instance names, frame labels and
// scripts get a caption only, and an entry of another kind leaves the panel as it was reset.
void FillForEntry(const PanelSelection& s, PropertyPanel& panel) {
  oBaseObj* entry = s.TraceEntry;
  switch (entry->ObjectID) {
    case ObjID::InstanceNameEntry:
      panel.Caption = "Instance Name";
      break;
    case ObjID::FrameLabelEntry:
      panel.Caption = "Frame Label";
      break;
    case ObjID::ScriptEntry:
      panel.Caption = "Action";
      break;
    case ObjID::LibraryEntry: {
      Tag* tag = static_cast<LibraryEntry*>(entry)->Character;
      panel.Caption = DisplayName(tag);
      panel.Icon = IconOf(tag, PanelIcon::None);
      if (tag) AddTagRows(*tag, true, s.FirstFrameNo, panel.Rows);
      break;
    }
    case ObjID::SpecialTagEntry: {
      Tag* tag = static_cast<SpecialTagEntry*>(entry)->SpecialTag;
      panel.Caption = "Special Tag";
      panel.Icon = IconOf(tag, PanelIcon::None);
      if (tag) AddTagRows(*tag, true, s.FirstFrameNo, panel.Rows);
      break;
    }
    case ObjID::FrameEntry: {
      const int32_t n = static_cast<FrameEntry*>(entry)->FrameIndex;
      panel.Caption = FrameCaption(n);
      panel.Icon = PanelIcon::Frame;
      if (const Frame* frame = s.Movie->Frames.GetFrame(n))
        AddFrameRows(*frame, n, s.Movie->MovieDict.Header.FrameRate, panel.Rows);
      break;
    }
    case ObjID::LayerEntry: {
      auto* layer = static_cast<LayerEntry*>(entry);
      panel.Caption = layer->Character ? DisplayName(layer->Character) : "Layer";
      panel.Icon = IconOf(layer->Character, PanelIcon::None);
      // The placement comes from the entry's own LayerCopy and not from the selection's Cell,
      // which belongs to the timeline; the rows after it are built as for a timeline cell.
      AddLayerRows(layer->LayerCopy, &s.Movie->MovieDict, panel.Rows);
      if (layer->Character) AddTagRows(*layer->Character, false, s.FirstFrameNo, panel.Rows);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void AddMovieRows(const Flash& movie, PropertyRows& rows) {
  RowWriter w(rows, movie.Version());
  const SwfHeader& header = movie.MovieDict.Header;
  w.Add("Swf version", header.Version);
  // The size is the distance between the edges, so a stage need not start at 0: from -200 to 10800
  // twips is 550 pixels.
  w.Add("Width", ExtentPixels(header.FrameSize.Xmin, header.FrameSize.Xmax));
  w.Add("Height", ExtentPixels(header.FrameSize.Ymin, header.FrameSize.Ymax));
  w.Add("Frame rate", FloatText(header.FrameRate / 256.0));
  w.Add("Frame count", movie.Frames.Count());
}

void AddFrameRows(const Frame& frame, int32_t n, uint16_t rate, PropertyRows& rows) {
  RowWriter w(rows, 6);
  // Frame 1 starts at time 0, hence n - 1. Frame 25 at rate 3072, which is 12 frames a second,
  // gives 24 / 12 and shows "2.00". A rate of 0 would divide by zero, so the row is left out.
  if (n != 0 && rate != 0) w.Add("Time (sec.)", TwoDecimals((n - 1) / (rate / 256.0)));
  const std::string labels = frame.Labels();
  if (!labels.empty()) w.Add("Label", labels);
  const int actions = frame.ActionFlags(), sounds = frame.SoundFlags();
  w.AddYesNo("Has frame actions", actions & 1);
  w.AddYesNo("Has clip actions", actions & 2);
  w.AddYesNo("Has start sound", sounds & 1);
  w.AddYesNo("Has sound stream head", sounds & 2);
  w.AddYesNo("Has sound stream block", sounds & 4);
}

void AddLayerRows(const Layer& layer, const Dict* dict, PropertyRows& rows) {
  RowWriter w(rows, dict ? dict->Header.Version : 6);
  // The values arrive as finished texts, and AddIfSet skips the empty ones, so a layer shows only
  // what its placement describes.
  const PlacementValues v = layer.DescribePlacement(dict);
  w.Add("Layer", layer.Depth);
  w.AddIfSet("X", v.X);
  w.AddIfSet("Y", v.Y);
  w.AddIfSet("Scale %", v.Scale);
  w.AddIfSet("X Scale %", v.XScale);
  w.AddIfSet("Y Scale %", v.YScale);
  w.AddIfSet("Rotate", v.Rotate);
  w.AddIfSet("Hor Skew", v.HorSkew);
  w.AddIfSet("Ver Skew", v.VerSkew);
  w.AddIfSet("Shape Tween %", v.ShapeTween);
  w.AddIfSet("Video Frame", v.VideoFrame);
  // A ClipDepth of -1 gives no mask row. Otherwise it is read as the first depth after the masked
  // ones: for a layer at depth 3, a ClipDepth of 5 gives "Masks Layer" with 4, and 8 gives "4..7".
  if (v.ClipDepth != -1) {
    const int32_t n = layer.Depth + 1;
    if (v.ClipDepth == n + 1)
      w.Add("Masks Layer", n);
    else
      w.Add("Masks Layers", std::to_string(n) + ".." + std::to_string(v.ClipDepth - 1));
  }
  w.AddIfSet("Red +", v.RedAdd);
  w.AddIfSet("Green +", v.GreenAdd);
  w.AddIfSet("Blue +", v.BlueAdd);
  w.AddIfSet("Alpha +", v.AlphaAdd);
  w.AddIfSet("Red %", v.RedMult);
  w.AddIfSet("Green %", v.GreenMult);
  w.AddIfSet("Blue %", v.BlueMult);
  w.AddIfSet("Alpha %", v.AlphaMult);
  if (!layer.Name.empty()) w.AddText("Instance name", layer.Name);
  if (layer.ClipActions) w.Add("Has clip actions", "yes");
}

// Appends the optional head, the rows of the tag's kind, its export names and its size, in that
// order. List views ask for the head, placed instances do not.
void AddTagRows(Tag& tag, bool withHead, int32_t firstFrameNo, PropertyRows& rows) {
  RowWriter w(rows, VersionOf(tag));
  if (withHead) AddHead(tag, firstFrameNo, w);
  AddKindRows(tag, w);
  // A MyException from the name lookup drops only the "Export ID" row; the size rows below are
  // still added.
  try {
    if (tag.TagDict) {
      const std::string names = tag.TagDict->ExportNamesOf(&tag);
      if (!names.empty()) w.AddText("Export ID", names);
    }
  } catch (const MyException&) {
  }
  if (HasSizeRows(tag.TagID)) {
    SwfRect bounds;
    tag.GetBounds(bounds);
    w.Add("Width", ExtentPixels(bounds.Xmin, bounds.Xmax));
    w.Add("Height", ExtentPixels(bounds.Ymin, bounds.Ymax));
  }
}

void FillPropertyPanel(const PanelSelection& selection, PropertyPanel& panel) {
  // Starting from a fresh panel removes the rows of the previous selection, and it is what remains
  // when the entry or the movie is missing.
  panel = PropertyPanel();
  if (!selection.TraceEntry || !selection.Movie) return;
  // The movie standing as its own entry means the timeline. Both fillers use the movie and the
  // entry without testing them, so the null check above must come first.
  if (selection.TraceEntry == selection.Movie)
    FillForTimeline(selection, panel);
  else
    FillForEntry(selection, panel);
}

}  // namespace trevanne
