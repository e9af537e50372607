#include "player/PlayerEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "core/ErrorManager.h"
#include "model/ControlTags.h"
#include "model/Flash.h"
#include "player/BitmapDecoder.h"
#include "player/CharacterCache.h"
#include "player/DisplayTree.h"
#include "player/Renderer.h"
#include "player/ScriptDrawing.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmPlayer.h"

namespace trevanne::player {

namespace {

// The pixels of a bitmap character for scripts, in straight alpha.
bool ReadBitmapPixels(const Tag& bitmap, const Dict& dict, int& width, int& height,
                      std::vector<uint32_t>& argb) {
  const QImage image = DecodeBitmap(bitmap, dict).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return false;
  width = image.width();
  height = image.height();
  argb.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    std::copy(row, row + width, argb.begin() + static_cast<long>(y) * width);
  }
  return true;
}

}  // namespace

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // Never a window: the engine draws into images only, with or without a display. What Qt
  // says about its own set-up is no problem of the movie's: the error log has those.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static int argc = 1;
  static char name[] = "trevanne";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

void RunOnOneCore(const std::function<void()>& work) {
  // Qt's raster engine hands large fills to the threads of the global pool and waits for
  // them: for frames of many small shapes the hand-overs cost more than the fills. Work done
  // on a thread of that pool fills by itself, so a frame is drawn there, on one core, while
  // the caller waits.
  QThreadPool* pool = QThreadPool::globalInstance();
  if (pool->contains(QThread::currentThread()) || pool->maxThreadCount() < 1) {
    work();
    return;
  }
  QSemaphore done;
  std::exception_ptr failure;
  pool->start([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done.release();
  });
  done.acquire();
  if (failure) std::rethrow_exception(failure);
}

PlayerEngine::PlayerEngine() = default;

PlayerEngine::~PlayerEngine() {
  Unload();
}

bool PlayerEngine::Load(const std::string& path) {
  Unload();
  EnsureQtApplication();
  auto movie = std::make_unique<Flash>();
  bool cancelled = false;
  try {
    movie->LoadFromFile(path, cancelled);
  } catch (const MyException&) {
    // Already in the error log; a movie read in part plays what was read.
    if (!movie->HeaderLoaded) return false;
  }
  if (cancelled) return false;
  movie_ = std::move(movie);
  world_ = std::make_unique<PlayerWorld>(&movie_->MovieDict);
  world_->SetMoviePath(path);
  cache_ = std::make_unique<CharacterCache>(movie_->MovieDict);
  renderer_ = std::make_unique<Renderer>(*cache_);
  renderer_->SetPictureCache(pictureCache_);
  root_ = std::make_unique<Timeline>(*world_, movie_->Frames, 0);
  Restart(false);
  return true;
}

void PlayerEngine::SetScriptsEnabled(bool on, std::function<void(const std::string&)> trace) {
  scriptsEnabled_ = on;
  trace_ = std::move(trace);
}

void PlayerEngine::Mouse(int action, double x, double y) {
  if (!scripts_) return;
  const QRectF stage = Stage();
  const double tx = stage.left() + x * 20, ty = stage.top() + y * 20;
  using A = avm1::AvmPlayer::MouseAction;
  scripts_->Mouse(action == 0 ? A::Down : action == 1 ? A::Up : A::Move, tx, ty);
}

void PlayerEngine::Key(bool down, int code, int ascii) {
  if (scripts_) scripts_->Key(down, code, ascii);
}

void PlayerEngine::SetPictureCache(bool on) {
  pictureCache_ = on;
  if (renderer_) renderer_->SetPictureCache(on);
}

void PlayerEngine::Unload() {
  // The tree refers to the movie and the world: it goes first.
  scripts_.reset();
  root_.reset();
  renderer_.reset();
  cache_.reset();
  world_.reset();
  movie_.reset();
}

uint32_t PlayerEngine::MovieBackground() const {
  if (!movie_) return 0xFFFFFF;
  for (const Tag* tag : movie_->MovieDict.SpeTagsOfCode(TagCode::SetBkgColor)) {
    // A SetBkgColor inside a sprite does not colour the stage.
    if (!tag->TagFrame || tag->TagFrame->Parent != &movie_->Frames) continue;
    if (const auto* bkg = As<SetBkgColorTag>(tag))
      return static_cast<uint32_t>(bkg->Color.R) << 16 | bkg->Color.G << 8 | bkg->Color.B;
  }
  return 0xFFFFFF;
}

double PlayerEngine::FrameRate() const {
  if (!movie_) return 12;
  const double rate = movie_->MovieDict.Header.FrameRate / 256.0;
  return rate > 0 ? rate : 1000;
}

QRectF PlayerEngine::Stage() const {
  if (!movie_) return QRectF(0, 0, 11000, 8000);
  const SwfRect& r = movie_->MovieDict.Header.FrameSize;
  return QRectF(QPointF(r.Xmin, r.Ymin), QPointF(r.Xmax, r.Ymax)).normalized();
}

QTransform PlayerEngine::ViewTransform(QSize size, ScaleMode mode) const {
  const QRectF stage = Stage();
  const double sw = std::max(stage.width(), 1.0), sh = std::max(stage.height(), 1.0);
  double sx = size.width() / sw, sy = size.height() / sh;
  if (mode == ScaleMode::ShowAll) sx = sy = std::min(sx, sy);
  if (mode == ScaleMode::NoBorder) sx = sy = std::max(sx, sy);
  const double ox = (size.width() - sw * sx) / 2, oy = (size.height() - sh * sy) / 2;
  return QTransform::fromTranslate(-stage.left(), -stage.top()) * QTransform::fromScale(sx, sy) *
         QTransform::fromTranslate(ox, oy);
}

QImage PlayerEngine::RenderImage(QSize size, ScaleMode mode, uint32_t background) {
  EnsureQtApplication();
  if (frame_.size() != size || frame_.format() != QImage::Format_ARGB32_Premultiplied)
    frame_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  QImage& image = frame_;
  // The movies scripts loaded into levels show above the main movie, lowest level first.
  std::vector<const Timeline*> timelines;
  if (root_) timelines.push_back(root_.get());
  if (root_ && scripts_) {
    for (const Timeline* level : scripts_->LevelTimelines()) timelines.push_back(level);
  }
  for (const Timeline* t : timelines) renderer_->Prepare(t->Entries());
  const auto draw = [&] {
    image.fill(QColor::fromRgb(0xFF000000 | background));
    if (!root_) return;
    QPainter painter(&image);
    const QTransform view = ViewTransform(size, mode);
    for (const Timeline* t : timelines) {
      // A level's placement is what its scripts set of its _x, _y, scale and rotation.
      const Matrix2D m = t->Node ? t->Node->Matrix : Matrix2D();
      const QTransform placed = QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty) * view;
      if (t->Picture) renderer_->DrawPicture(painter, t->Picture, placed, ColorXf());
      if (t->Drawing) renderer_->DrawScriptDrawing(painter, *t->Drawing, placed);
      renderer_->Draw(painter, t->Entries(), placed);
    }
  };
  RunOnOneCore(draw);
  if (static_cast<int64_t>(size.width()) * size.height() > kMaxKeptFramePixels)
    return std::exchange(frame_, QImage());
  return frame_;
}

void PlayerEngine::Tick(bool forceMain) {
  if (!root_) return;
  const bool playing = root_->IsPlaying();
  if (forceMain) root_->SetPlaying(true);
  root_->Advance();
  if (forceMain) root_->SetPlaying(playing);
  if (scripts_) scripts_->EnterFrame();
  world_->RunQueuedScripts();
  if (scripts_) {
    scripts_->AfterScripts();
    scripts_->EndFrame();
  }
  if (root_->CurrentFrame() != 0) startScriptsPending_ = false;
}

void PlayerEngine::StartPlaying() {
  if (!root_) return;
  root_->SetPlaying(true);
  if (!startScriptsPending_) return;
  if (scriptsEnabled_) {
    // The scripts run from the start, in the order the player runs them.
    Restart(true);
    return;
  }
  startScriptsPending_ = false;
  world_->QueueScripts(root_.get(), root_->CurrentFrame());
  world_->RunQueuedScripts();
}

void PlayerEngine::Restart(bool withScripts) {
  if (!root_) return;
  scripts_.reset();
  root_.reset();
  world_->ResetInstanceNames();
  root_ = std::make_unique<Timeline>(*world_, movie_->Frames, 0);
  if (scriptsEnabled_) {
    scripts_ = std::make_unique<avm1::AvmPlayer>(*world_, *root_, movie_->Version(), FrameRate());
    scripts_->SetTraceSink(trace_);
    scripts_->Machine().SetBitmapReader(ReadBitmapPixels);
    if (stepBudget_ > 0) scripts_->SetStepBudget(stepBudget_);
    scripts_->Machine().ResetBudget();
  }
  root_->SetPlaying(withScripts);
  root_->GotoFrame(0, withScripts);
  if (scripts_ && !withScripts) {
    world_->ClearQueue();
  } else {
    world_->RunQueuedScripts();
    if (scripts_) scripts_->AfterScripts();
  }
  startScriptsPending_ = !withScripts;
}

}  // namespace trevanne::player
