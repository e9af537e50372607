// A plain, indented text of parsed values for `trevanne-cli dump`: one value per line as
// "name: value", nested records indented by two spaces. Values only (no field widths or
// offsets of the file, unless ShowWidths), so that a movie and its re-saved copy dump alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trevanne {

class SwfRect;
class SwfColor;
class SwfMatrix;
class CXForm;

class DumpWriter {
 public:
  explicit DumpWriter(int swfVersion, bool showWidths = false)
      : version_(swfVersion), showWidths_(showWidths) {}

  bool ShowWidths() const { return showWidths_; }
  int Version() const { return version_; }

  void Line(const std::string& text);
  void Field(const std::string& name, const std::string& value);
  void Field(const std::string& name, int64_t value);
  // A string of the movie, decoded for display and quoted.
  void Text(const std::string& name, const std::string& movieBytes);
  // A field width or offset of the file; written only with ShowWidths.
  void Width(const std::string& name, int64_t value);
  void Rect(const std::string& name, const SwfRect& rect);
  void Color(const std::string& name, const SwfColor& color);
  void Matrix(const std::string& name, const SwfMatrix& matrix);
  void ColorTransform(const std::string& name, const CXForm& cx);
  void Bytes(const std::string& name, const std::vector<uint8_t>& bytes);

  // A nested block: a title line, then everything up to End one level deeper.
  void Begin(const std::string& title);
  void End();

  const std::string& Result() const { return out_; }

 private:
  int version_;
  bool showWidths_;
  int level_ = 0;
  std::string out_;
};

}  // namespace trevanne
