/*
 * Turns parsed values into indented text collected in out_. Values pass through Field to Line, so
 * indentation and line ends are made in one place, while Begin and End change the level that Line
 * uses. The flags of a record decide which optional terms appear, matching what its ExportTo would
 * write.
 */
#include "swf/TagDump.h"

#include "core/MyUtils.h"
#include "swf/SwfRecords.h"

namespace trevanne {

void DumpWriter::Line(const std::string& text) {
  out_.append(static_cast<size_t>(level_) * 2, ' ');
  out_ += text;
  out_ += '\n';
}

void DumpWriter::Field(const std::string& name, const std::string& value) {
  Line(name + ": " + value);
}

void DumpWriter::Field(const std::string& name, int64_t value) {
  Field(name, std::to_string(value));
}

void DumpWriter::Text(const std::string& name, const std::string& movieBytes) {
  Field(name, "\"" + MovieTextToUtf8(movieBytes, version_, true) + "\"");
}

void DumpWriter::Width(const std::string& name, int64_t value) {
  if (showWidths_) Field(name, value);
}

void DumpWriter::Rect(const std::string& name, const SwfRect& r) {
  Field(name, "x " + std::to_string(r.Xmin) + ".." + std::to_string(r.Xmax) + " y " +
                  std::to_string(r.Ymin) + ".." + std::to_string(r.Ymax) + " twips");
}

void DumpWriter::Color(const std::string& name, const SwfColor& c) {
  std::string text = "#" + c.HexText();
  // Eight digits mean a colour with alpha, six one without.
  if (c.HasAlpha) text += HexDigits(c.A, 2);
  Field(name, text);
}

void DumpWriter::Matrix(const std::string& name, const SwfMatrix& m) {
  // The numbers are the raw fixed-point integers, 65536 for a factor of 1, so that no rounding
  // hides a difference between two dumps.
  std::string text;
  if (m.HasScale)
    text += "scale " + std::to_string(m.ScaleX) + " " + std::to_string(m.ScaleY) + " ";
  if (m.HasRotate)
    text += "skew " + std::to_string(m.RotateSkew0) + " " + std::to_string(m.RotateSkew1) + " ";
  text += "translate " + std::to_string(m.TranslateX) + " " + std::to_string(m.TranslateY);
  Field(name, text);
}

void DumpWriter::ColorTransform(const std::string& name, const CXForm& cx) {
  std::string text;
  const int terms = cx.HasAlpha ? 4 : 3;
  if (cx.HasMult) {
    const int32_t m[4] = {cx.MultR, cx.MultG, cx.MultB, cx.MultA};
    text += "mult";
    for (int i = 0; i < terms; ++i) text += " " + std::to_string(m[i]);
  }
  if (cx.HasAdd) {
    const int32_t a[4] = {cx.AddR, cx.AddG, cx.AddB, cx.AddA};
    text += text.empty() ? "add" : " add";
    for (int i = 0; i < terms; ++i) text += " " + std::to_string(a[i]);
  }
  // "none" means that both flags are off; a transform with neutral multipliers still lists them.
  Field(name, text.empty() ? "none" : text);
}

void DumpWriter::Bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string text = std::to_string(bytes.size()) + " bytes";
  // Only the first 32 bytes are listed, but the count is the full one: 40 bytes show 32 pairs and
  // then "...". An empty vector gives "0 bytes" without a colon.
  const size_t shown = bytes.size() < 32 ? bytes.size() : 32;
  if (shown) text += ":";
  for (size_t i = 0; i < shown; ++i) {
    text += ' ';
    text += HexDigits(bytes[i], 2);
  }
  if (bytes.size() > shown) text += " ...";
  Field(name, text);
}

void DumpWriter::Begin(const std::string& title) {
  // The title is written before the level rises, so it lines up with the fields around the block.
  Line(title);
  ++level_;
}

void DumpWriter::End() {
  // The level must not go below zero, because Line converts it to size_t and a negative one would
  // ask for a huge indent.
  if (level_ > 0) --level_;
}

}  // namespace trevanne
