#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/Commands.h"
#include "core/MyUtils.h"
#include "core/StatusManager.h"
#include "swf/SwfCompression.h"
#include "swf/oSwfHeader.h"
#include "swf/oSwfStream.h"

namespace trevanne::cli {
namespace {

void PrintLine(const std::string& name, const std::string& value) {
  std::printf("%s: %s\n", name.c_str(), value.c_str());
}

void PrintHeader(const std::string& file, const SwfHeader& header, const CompressionInfo& info) {
  const SwfRect& r = header.FrameSize;
  const auto pixels = [](double twips) { return FloatText(twips / 20); };
  PrintLine("File", file);
  PrintLine("Swf Version", std::to_string(header.Version));
  PrintLine("Width", pixels(static_cast<double>(r.Xmax) - r.Xmin));
  PrintLine("Height", pixels(static_cast<double>(r.Ymax) - r.Ymin));
  PrintLine("Frame rate", FloatText(header.FrameRate / 256.0));
  PrintLine("Frame count", std::to_string(header.FrameCount));
  PrintLine("Bounding rectangle", "(" + pixels(r.Xmin) + "," + pixels(r.Ymin) + ") (" +
                                      pixels(r.Xmax) + "," + pixels(r.Ymax) + ")");
  PrintLine("Center", "(" + FloatText((static_cast<double>(r.Xmin) + r.Xmax) / 40) + "," +
                          FloatText((static_cast<double>(r.Ymin) + r.Ymax) / 40) + ")");
  PrintLine("Compressed", info.Compressed ? "Yes" : "No");
  if (info.Compressed) {
    PrintLine("Compressed size on disk", std::to_string(info.CompressedSize) + " bytes");
    PrintLine("Uncompressed size", std::to_string(info.UncompressedSize) + " bytes");
    PrintLine("Compression algorithm", CompressionAlgorithmName(info.CompressionFlags));
  }
}

bool PrintInfo(const std::string& file, const Invocation&) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::fprintf(stderr, "File not found : %s\n", file.c_str());
    return false;
  }
  SwfStream stream;
  SwfHeader header;
  CompressionInfo info;
  {
    BusyScope busy("Loading SWF");
    stream.LoadFile(file);
    const BodyState body = InflateBody(stream, info);
    header.ImportFrom(stream, body.signatureDone, body.version);
  }
  PrintHeader(file, header, info);
  return true;
}

int RunInfo(const Invocation& inv) { return ForEachFile(inv, PrintInfo); }

}  // namespace

Command InfoCommand() {
  return {"info", "print the header, stage and compression facts of each movie", "FILE...", {},
          RunInfo};
}

}  // namespace trevanne::cli
