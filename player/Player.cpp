/*
 * Puts a small control surface over a PlayerEngine: it loads a movie, steps its main timeline, and
 * turns the frame shown into pixels or a PNG file. The engine holds the movie and its timelines,
 * while the state kept here is the path, the scale mode, a background override and the clock. Time
 * enters through Advance, which saves up seconds and spends them as Ticks. Jumps go through
 * GotoFrame, which clamps the frame number. Both ways of rendering check the size first, then ask
 * the engine for an image with the scale and background in force.
 */
#include "player/Player.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "core/ErrorManager.h"
#include "core/MyUtils.h"
#include "player/DisplayTree.h"
#include "player/PlayerEngine.h"

namespace trevanne::player {

// Writes rgb only on success, so a caller's value survives a bad string. Each digit shifts the
// earlier ones up by four bits: "FF8000" passes through 0xF, 0xFF and 0xFF8 to 0xFF8000.
bool ParseRgbHex(const std::string& text, uint32_t& rgb) {
  if (text.size() != 6) return false;
  uint32_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  rgb = v;
  return true;
}

Player::Player() : engine_(std::make_unique<PlayerEngine>()) {}
// Defaulted here and not in the header, because the unique_ptr needs the complete PlayerEngine to
// delete it.
Player::~Player() = default;

// A path that fails to load leaves the engine empty but stays in moviePath_, so Movie() can name a
// file while Loaded() is false.
void Player::SetMovie(const std::string& path) {
  clock_ = 0;
  moviePath_ = path;
  if (path.empty() || path == " " || !engine_->Load(path)) {
    engine_->Unload();
    if (path.empty() || path == " ") moviePath_ = path;
  }
}

void Player::SetScriptsEnabled(bool on, std::function<void(const std::string&)> trace) {
  engine_->SetScriptsEnabled(on, std::move(trace));
}

void Player::SetScriptStepBudget(int64_t steps) {
  engine_->SetScriptStepBudget(steps);
}

void Player::MouseDown(double x, double y) {
  // The action numbers 0, 1 and 2 are the ones PlayerEngine::Mouse decodes as down, up and move.
  engine_->Mouse(0, x, y);
}
void Player::MouseUp(double x, double y) {
  engine_->Mouse(1, x, y);
}
void Player::MouseMove(double x, double y) {
  engine_->Mouse(2, x, y);
}
void Player::KeyDown(int code, int ascii) {
  engine_->Key(true, code, ascii);
}
void Player::KeyUp(int code, int ascii) {
  engine_->Key(false, code, ascii);
}

void Player::Restart() {
  engine_->Restart(true);
}

double Player::FrameRate() const {
  return engine_->FrameRate();
}

void Player::SetPictureCache(bool on) {
  engine_->SetPictureCache(on);
}

bool Player::Loaded() const {
  return engine_->Loaded();
}
const Flash* Player::LoadedMovie() const {
  return engine_->Movie();
}

int Player::TotalFrames() const {
  return engine_->Loaded() ? engine_->Root()->FrameCount() : 0;
}

int Player::HeadlessRunFrames() const {
  constexpr double kSeconds = 10;
  // The clamp bounds the run: at 12 frames a second a 30-frame movie gets 120 frames and a
  // 500-frame one keeps 500, while a header rate of 0, which the engine reports as 1000, counts as
  // 120 and gives at least 1200.
  const double rate = std::clamp(FrameRate(), 1.0, 120.0);
  return std::max(TotalFrames(), static_cast<int>(kSeconds * rate + 0.5));
}

int Player::FrameNum() const {
  // A movie without frames has no frame to be at.
  return TotalFrames() > 0 ? std::max(engine_->Root()->CurrentFrame(), 0) : -1;
}

// Starting goes through the engine, since scripts of the first frame may still be waiting to run;
// stopping only touches the timeline.
void Player::SetPlaying(bool playing) {
  if (!engine_->Loaded()) return;
  if (playing)
    engine_->StartPlaying();
  else
    engine_->Root()->SetPlaying(false);
}

bool Player::IsPlaying() const {
  return engine_->Loaded() && engine_->Root()->IsPlaying();
}

void Player::GotoFrame(int frame) {
  if (!engine_->Loaded()) return;
  // With the start scripts still pending, a later Play would run them, and with scripts enabled it
  // would restart the movie at frame 0 and lose this jump.
  engine_->DropStartScripts();
  engine_->Root()->GotoFrame(std::clamp(frame, 0, std::max(TotalFrames() - 1, 0)), false);
}

void Player::Back() {
  Stop();
  GotoFrame(FrameNum() - 1);
}

void Player::Forward() {
  Stop();
  GotoFrame(FrameNum() + 1);
}

void Player::Rewind() {
  Stop();
  GotoFrame(0);
}

bool Player::FrameLoaded(int frame) const {
  return frame >= 0 && frame < TotalFrames();
}

std::string Player::Scale() const {
  switch (scale_) {
    case ScaleMode::NoBorder:
      return "NoBorder";
    case ScaleMode::ExactFit:
      return "ExactFit";
    case ScaleMode::ShowAll:
      break;
  }
  return "ShowAll";
}

void Player::SetScale(const std::string& scale) {
  if (scale == "ShowAll") scale_ = ScaleMode::ShowAll;
  if (scale == "NoBorder") scale_ = ScaleMode::NoBorder;
  if (scale == "ExactFit") scale_ = ScaleMode::ExactFit;
}

// SetMovie leaves the override alone, so a colour set by the caller carries over to the next
// movie.
uint32_t Player::Background() const {
  return bgOverride_ ? bg_ : engine_->MovieBackground();
}

std::string Player::BGColor() const {
  return HexDigits(Background() & 0xFFFFFF, 6);
}

void Player::SetBGColor(const std::string& rrggbb) {
  uint32_t rgb = 0;
  if (!ParseRgbHex(rrggbb, rgb)) return;
  bg_ = rgb;
  bgOverride_ = true;
}

void Player::Advance(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!engine_->Loaded() || !(seconds > 0)) return;
  const double interval = 1.0 / engine_->FrameRate();
  clock_ += seconds;
  int ticks = 0;
  // What is left below one interval stays in clock_ for the next call: at 12 frames a second, 0.2
  // seconds gives two ticks and keeps about 0.033.
  while (clock_ >= interval && ticks < kMaxCatchUpFrames) {
    clock_ -= interval;
    Tick();
    ++ticks;
  }
  // A clock that ran far ahead (a sleeping machine) does not replay what it missed.
  if (clock_ >= interval) clock_ = 0;
}

void Player::Tick() {
  engine_->Tick(false);
}

void Player::StepOn() {
  engine_->Tick(true);
}

bool Player::PlayTo(int frame, int tickLimit) {
  if (!engine_->Loaded()) return false;
  frame = std::clamp(frame, 0, std::max(TotalFrames() - 1, 0));
  engine_->Restart(true);
  // The frame is compared before anything else, so a script that stops the movie on the wanted
  // frame still counts as reaching it, and frame 0 needs no tick.
  for (int ticks = 0; FrameNum() != frame; ++ticks) {
    if (!IsPlaying() || ticks >= tickLimit) return false;
    Tick();
  }
  return true;
}

void Player::PlayToEnd() {
  const int total = TotalFrames();
  // The limit leaves room for scripts that jump back: 20 frames allow 200 ticks.
  PlayTo(total - 1, 10 * std::max(total, 1));
}

int Player::StageWidth() const {
  // The stage is in twips, 20 to a pixel, and a fraction of a pixel is cut off. With no movie the
  // engine's 11000 x 8000 gives 550 x 400.
  return std::max(1, static_cast<int>(engine_->Stage().width() / 20));
}

int Player::StageHeight() const {
  return std::max(1, static_cast<int>(engine_->Stage().height() / 20));
}

namespace {

bool SizeAllowed(int width, int height) {
  if (width >= 1 && height >= 1 && width <= Player::kMaxImageSide &&
      height <= Player::kMaxImageSide)
    return true;
  Warning("Player.Render:image size outside 1 .. 8192");
  return false;
}

}  // namespace

std::vector<uint8_t> Player::RenderRgba(int width, int height) {
  if (!SizeAllowed(width, height)) return {};
  const QImage image = engine_->RenderImage(QSize(width, height), scale_, Background());
  // Over an opaque background every pixel is opaque: premultiplied and straight agree.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  uint8_t* out = pixels.data();
  for (int y = 0; y < height; ++y) {
    // QRgb packs its channels into one integer, so they are taken out by name to give the byte
    // order R, G, B, A on any machine.
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x, out += 4) {
      out[0] = static_cast<uint8_t>(qRed(line[x]));
      out[1] = static_cast<uint8_t>(qGreen(line[x]));
      out[2] = static_cast<uint8_t>(qBlue(line[x]));
      out[3] = 255;
    }
  }
  return pixels;
}

bool Player::SavePng(const std::string& path, int width, int height) {
  if (!SizeAllowed(width, height)) return false;
  // RGB32 has no alpha, so the PNG is written without an alpha channel.
  const QImage image = engine_->RenderImage(QSize(width, height), scale_, Background())
                           .convertToFormat(QImage::Format_RGB32);
  // A picture that was not written whole (a full disk) must not pass for one, nor replace the
  // old file.
  const QFileInfo target(QString::fromStdString(path));
  // A directory takes the other branch, where opening it fails and the warning is logged.
  if (target.exists() && !target.isFile() && !target.isDir()) {
    // A device or a pipe is written to, not replaced.
    QFile device(target.filePath());
    if (device.open(QIODevice::WriteOnly) && image.save(&device, "PNG") && device.flush())
      return true;
  } else {
    QSaveFile file(target.filePath());
    // QSaveFile writes to a temporary file and commit puts it in place; leaving without commit
    // discards it and keeps the old file.
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit()) return true;
  }
  Warning("Player.SavePng:cannot write the file");
  return false;
}

}  // namespace trevanne::player
