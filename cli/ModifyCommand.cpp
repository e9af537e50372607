// trevanne-cli modify: what the modify dialog changes (the stage rectangle, the frame rate and
// the background colour), read from options with the dialog's own checks and written to a new
// file.
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliPlatform.h"
#include "cli/Commands.h"
#include "cli/MovieLoading.h"
#include "core/ErrorManager.h"
#include "model/Flash.h"
#include "views/MovieSettings.h"

namespace trevanne::cli {
namespace {

// Options are parsed into a SettingsChange and checked before any file is touched, so a mistyped
// value costs no loading. RunModify then loads the movie, Changed lays the requested fields over
// the movie's present settings, ApplySettings puts them back into the model and SaveMovie writes
// the result. The helpers return false and leave their message in one shared problem string, which
// RunModify reports as a usage problem before loading and as a plain failure after it.
constexpr char kName[] = "modify";

// The dialog's field names, in the order it checks them.
constexpr const char* kCoordinateNames[] = {"X1", "Y1", "X2", "Y2"};

std::string NotANumber(const std::string& field) {
  return "Please enter a valid number for " + field;
}

// What the options ask for, in twips and 8.8 fixed point, checked before the movie is read.
struct SettingsChange {
  // An empty optional means that the option was not given and the movie keeps its own value.
  // ReadChange refuses --rect with --size, so at most one of Rect and Size is set.
  std::optional<std::array<int32_t, 4>> Rect;  // Xmin, Ymin, Xmax, Ymax
  std::optional<std::array<int32_t, 2>> Size;  // width, height from the movie's Xmin, Ymin
  // Frames per second times 256: 12.5 is held as 3200.
  std::optional<uint16_t> Rate;
  std::optional<std::array<uint8_t, 3>> Colour;
};

bool ReadRect(const std::string& text, SettingsChange& change, std::string& problem) {
  const std::vector<std::string> parts = SplitAt(text, ',');
  if (parts.size() != 4) {
    problem = "--rect takes X1,Y1,X2,Y2 in pixels";
    return false;
  }
  // Filled apart from change, so that Rect is set only once all four parts have parsed. At 20
  // twips to the pixel, "0,0,550,400" becomes {0, 0, 11000, 8000}.
  std::array<int32_t, 4> rect{};
  for (size_t i = 0; i < 4; ++i) {
    const std::optional<int32_t> twips = ParseStageCoordinate(parts[i]);
    if (!twips) {
      // The index picks the dialog's name for the first bad part: "0,abc,550,400" is reported as
      // Y1.
      problem = NotANumber(kCoordinateNames[i]);
      return false;
    }
    rect[i] = *twips;
  }
  change.Rect = rect;
  return true;
}

bool ReadSize(const std::string& text, SettingsChange& change, std::string& problem) {
  // Without an x both optionals stay empty, so the single test below covers a missing separator, a
  // bad number and a negative side. Zero passes.
  const size_t x = text.find_first_of("xX");
  std::optional<int32_t> width, height;
  if (x != std::string::npos) {
    width = ParseStageCoordinate(text.substr(0, x));
    height = ParseStageCoordinate(text.substr(x + 1));
  }
  if (!width || !height || *width < 0 || *height < 0) {
    problem = "--size takes WIDTHxHEIGHT in pixels";
    return false;
  }
  change.Size = {*width, *height};
  return true;
}

bool ReadChange(const Invocation& inv, SettingsChange& change, std::string& problem) {
  if (inv.Has("size") && inv.Has("rect")) {
    problem = "give --size or --rect, not both";
    return false;
  }
  if (!inv.Has("size") && !inv.Has("rect") && !inv.Has("rate") && !inv.Has("bg")) {
    problem = "give at least one of --size, --rect, --rate and --bg";
    return false;
  }
  if (inv.Has("rect") && !ReadRect(inv.Value("rect"), change, problem)) return false;
  if (inv.Has("size") && !ReadSize(inv.Value("size"), change, problem)) return false;
  if (inv.Has("rate")) {
    // The parser's empty result goes straight into change; that does no harm, because returning
    // false ends the command before change is used.
    change.Rate = ParseFrameRate(inv.Value("rate"));
    if (!change.Rate) {
      problem = NotANumber("Frame Rate");
      return false;
    }
  }
  if (inv.Has("bg")) {
    change.Colour = ParseRgbCode(inv.Value("bg"));
    if (!change.Colour) {
      problem = "Please enter a valid RGB code for color";
      return false;
    }
  }
  return true;
}

// The movie's settings with the change made; problem says what does not fit the movie.
bool Changed(const Flash& movie, const SettingsChange& change, MovieSettings& settings,
             std::string& problem) {
  // Starting from the movie's own values lets ApplySettings take the whole structure while fields
  // nobody asked for stay as they were.
  settings = CurrentSettings(movie);
  if (change.Rect) {
    const auto& r = *change.Rect;
    settings.Xmin = r[0], settings.Ymin = r[1], settings.Xmax = r[2], settings.Ymax = r[3];
  }
  if (change.Size) {
    // Summed in 64 bits because two int32_t values can overflow 32; the cast back comes only after
    // the range check. With Xmin -20 and a width of 11000, Xmax is 10980.
    const int64_t xmax = int64_t{settings.Xmin} + (*change.Size)[0];
    const int64_t ymax = int64_t{settings.Ymin} + (*change.Size)[1];
    const auto outside = [](int64_t twips) {
      return twips < -kMaxStageTwips || twips > kMaxStageTwips;
    };
    if (outside(xmax) || outside(ymax)) {
      problem = NotANumber(outside(xmax) ? "X2" : "Y2");
      return false;
    }
    settings.Xmax = static_cast<int32_t>(xmax), settings.Ymax = static_cast<int32_t>(ymax);
  }
  if (change.Rate) settings.FrameRate = *change.Rate;
  if (change.Colour) {
    // The model never adds a colour tag; a movie without one keeps its default background.
    if (!settings.HasBkgColor)
      Problem(kName, "the movie has no SetBkgColor tag; --bg changes nothing");
    // Reached without a colour tag too: that case is only announced, and the other changes are
    // still saved.
    const auto& rgb = *change.Colour;
    settings.BkgR = rgb[0], settings.BkgG = rgb[1], settings.BkgB = rgb[2];
  }
  return true;
}

bool SaveMovie(Flash& movie, const std::string& out) {
  try {
    movie.SaveToFile(out, true);
    // A MyException prints nothing here, since RunModify flushes the error log right after; other
    // exceptions have their text printed below.
    return true;
  } catch (const MyException&) {
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return false;
}

int RunModify(const Invocation& inv) {
  if (inv.files.size() != 1) return UsageProblem(kName, "give one movie to read");
  if (!inv.Has("output")) return UsageProblem(kName, "give the file to write with -o OUT");
  SettingsChange change;
  std::string problem;
  if (!ReadChange(inv, change, problem)) return UsageProblem(kName, problem);
  const std::string out = inv.Value("output");
  std::error_code ec;
  // Tested before loading, so a refusal comes without reading the movie. With an error_code,
  // exists does not throw, and a lookup that fails counts as "not there".
  if (!inv.Has("force") && std::filesystem::exists(out, ec)) {
    Problem(kName, out + " exists; use --force to replace it");
    return kExitFailed;
  }
  Flash movie;
  const LoadResult loaded = LoadMovie(inv.files[0], movie);
  bool saved = false;
  // A partly read movie is changed and written as well; only Cancelled leaves nothing to save.
  if (loaded != LoadResult::Cancelled) {
    MovieSettings settings;
    if (Changed(movie, change, settings, problem)) {
      ApplySettings(movie, settings);
      saved = SaveMovie(movie, out);
    } else {
      Problem(kName, problem);
    }
  }
  FlushErrorLog();
  // Writing the file is not enough for success: after a Partial load OUT exists, yet the status is
  // kExitFailed.
  return saved && loaded == LoadResult::Loaded ? kExitOk : kExitFailed;
}

}  // namespace

Command ModifyCommand() {
  return {kName,
          "change the stage rectangle, the frame rate or the background color of a movie and "
          "write it to OUT (compressed again when it was read compressed)",
          "FILE",
          {{"output", "OUT", "the movie to write", 'o'},
           {"size", "WxH", "the stage's width and height in pixels, from its top left corner"},
           {"rect", "X1,Y1,X2,Y2", "the stage rectangle in pixels"},
           {"rate", "FPS", "frames per second, from 1/256 up to 253.9"},
           {"bg", "RRGGBB", "the background color (only a movie with a SetBkgColor tag has one)"},
           {"force", "", "replace OUT when it exists"}},
          RunModify};
}

}  // namespace trevanne::cli
