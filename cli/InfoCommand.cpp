/*
 * Reports a movie's header, stage, background and compression facts, as "name: value" lines or as
 * fields of a JSON record. Info loads one movie and lets CurrentJson() decide between the two
 * forms. Both forms read the same header, tags and compression data, so a fact added to one
 * usually belongs in the other too. The stage is held in twips, 20 to the pixel, and is converted
 * to pixels on output.
 */
#include <cstdio>
#include <string>

#include "cli/Commands.h"
#include "cli/JsonLines.h"
#include "cli/MovieLoading.h"
#include "core/MyUtils.h"
#include "model/ControlTags.h"
#include "model/Flash.h"
#include "swf/SwfCompression.h"

namespace trevanne::cli {
namespace {

void PrintLine(const std::string& name, const std::string& value) {
  std::printf("%s: %s\n", name.c_str(), value.c_str());
}

void PrintInfo(const std::string& file, const Flash& movie) {
  const SwfHeader& header = movie.MovieDict.Header;
  const SwfRect& r = header.FrameSize;
  // 11000 twips become 550 pixels.
  const auto pixels = [](double twips) { return FloatText(twips / 20); };
  PrintLine("File", file);
  PrintLine("Swf Version", std::to_string(header.Version));
  // Converting to double before subtracting keeps coordinates that lie far apart from overflowing
  // an integer.
  PrintLine("Width", pixels(static_cast<double>(r.Xmax) - r.Xmin));
  PrintLine("Height", pixels(static_cast<double>(r.Ymax) - r.Ymin));
  // The rate is a fixed-point number in 256ths of a frame per second: 6144 is 24.
  PrintLine("Frame rate", FloatText(header.FrameRate / 256.0));
  // Taken from the movie's frame list, not from the header like the facts above.
  PrintLine("Frame count", std::to_string(movie.Frames.Count()));
  PrintLine("Bounding rectangle", "(" + pixels(r.Xmin) + "," + pixels(r.Ymin) + ") (" +
                                      pixels(r.Xmax) + "," + pixels(r.Ymax) + ")");
  // Dividing by 40 halves the sum and turns twips into pixels in one step: edges at 0 and 11000
  // give 275.
  PrintLine("Center", "(" + FloatText((static_cast<double>(r.Xmin) + r.Xmax) / 40) + "," +
                          FloatText((static_cast<double>(r.Ymin) + r.Ymax) / 40) + ")");
  const auto* color = As<SetBkgColorTag>(movie.MovieDict.FindSpeTag(TagCode::SetBkgColor));
  PrintLine("Background color", color ? "#" + color->Color.HexText() : "undefined");
  const CompressionInfo& info = movie.Compression;
  PrintLine("Compressed", info.Compressed ? "Yes" : "No");
  if (info.Compressed) {
    PrintLine("Compressed size on disk", std::to_string(info.CompressedSize) + " bytes");
    PrintLine("Uncompressed size", std::to_string(info.UncompressedSize) + " bytes");
    PrintLine("Compression algorithm", CompressionAlgorithmName(info.CompressionFlags));
  }
}

// The facts of PrintInfo with their numbers as numbers, sizes in pixels.
void WriteInfo(JsonWriter& json, const Flash& movie) {
  const SwfHeader& header = movie.MovieDict.Header;
  const SwfRect& r = header.FrameSize;
  // Unlike its counterpart in PrintInfo, this gives a number and not text, so the JSON values stay
  // unquoted.
  const auto pixels = [](double twips) { return twips / 20; };
  json.Key("version").Integer(header.Version);
  json.Key("width").Number(pixels(static_cast<double>(r.Xmax) - r.Xmin));
  json.Key("height").Number(pixels(static_cast<double>(r.Ymax) - r.Ymin));
  json.Key("frameRate").Number(header.FrameRate / 256.0);
  json.Key("frameCount").Integer(movie.Frames.Count());
  // The bounds are a nested object; it must be ended before the next key, or "center" would land
  // inside it.
  json.Key("bounds").BeginObject();
  json.Key("xmin").Number(pixels(r.Xmin)).Key("ymin").Number(pixels(r.Ymin));
  json.Key("xmax").Number(pixels(r.Xmax)).Key("ymax").Number(pixels(r.Ymax));
  json.EndObject();
  json.Key("center").BeginObject();
  json.Key("x").Number((static_cast<double>(r.Xmin) + r.Xmax) / 40);
  json.Key("y").Number((static_cast<double>(r.Ymin) + r.Ymax) / 40);
  json.EndObject();
  const auto* color = As<SetBkgColorTag>(movie.MovieDict.FindSpeTag(TagCode::SetBkgColor));
  // The key is written in either case and must be followed by exactly one value, so a movie
  // without a background color gets null and not a missing field.
  json.Key("background");
  if (color) {
    json.String("#" + color->Color.HexText());
  } else {
    json.Null();
  }
  const CompressionInfo& info = movie.Compression;
  json.Key("compressed").Bool(info.Compressed);
  // These three fields are left out for an uncompressed movie, so a reader has to look at
  // "compressed" first.
  if (info.Compressed) {
    json.Key("compressedSize").Integer(info.CompressedSize);
    json.Key("uncompressedSize").Integer(info.UncompressedSize);
    json.Key("compression").String(CompressionAlgorithmName(info.CompressionFlags));
  }
}

// A cancelled load writes nothing. Any other result is reported with whatever was loaded, yet only
// a full load returns true. The unnamed parameter is there because FileFn requires it.
bool Info(const std::string& file, const Invocation&) {
  Flash movie;
  const LoadResult result = LoadMovie(file, movie);
  if (result != LoadResult::Cancelled) {
    if (JsonWriter* json = CurrentJson()) {
      WriteInfo(*json, movie);
    } else {
      PrintInfo(file, movie);
    }
  }
  return result == LoadResult::Loaded;
}

int RunInfo(const Invocation& inv) {
  return ForEachFile(inv, Info);
}

}  // namespace

Command InfoCommand() {
  return {"info",
          "print the header, stage, background and compression facts of each movie",
          "FILE...",
          {},
          RunInfo};
}

}  // namespace trevanne::cli
