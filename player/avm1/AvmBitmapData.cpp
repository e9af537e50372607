// flash.display.BitmapData: bitmaps scripts make and change pixel by pixel, kept as 32-bit
// ARGB words in the object's own state.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/AssetTags.h"
#include "model/Dict.h"
#include "model/Tag.h"
#include "player/avm1/AvmMachine.h"
#include "player/avm1/AvmNativeClasses.h"

namespace trevanne::avm1 {
namespace {

using native::Accessor;
using native::Affine;
using native::AffineOf;
using native::MakeClass;
using native::NewOf;
using native::NumberOf;
using native::Package;
using native::ProtoOf;

// At this side a bitmap takes 2880 * 2880 * 4 = 33177600 bytes, so 16 of the largest fit under the
// bound below and a 17th does not.
constexpr int kMaxSide = 2880;  // the player's largest bitmap side
// What the bitmaps of a movie may hold together.
constexpr double kMaxBitmapBytes = 512.0 * 1024 * 1024;

// ---- BitmapData ----

// The pixels of a bitmap: width, height and ARGB words (straight alpha), row by row.
struct Bitmap {
  // Kept so that pixelDissolve can tell whether source and destination are the same bitmap.
  AvmObject* object = nullptr;
  int width = 0, height = 0;
  bool transparent = true;
  std::string* words = nullptr;

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Does no bounds check: callers test Inside or clip first. The copy through memcpy is there
  // because the bytes of a string need not be aligned for a 32-bit read.
  uint32_t At(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, words->data() + (static_cast<size_t>(y) * width + x) * 4, 4);
    return v;
  }
  void Put(int x, int y, uint32_t v) {
    std::memcpy(words->data() + (static_cast<size_t>(y) * width + x) * 4, &v, 4);
  }
};

// The bitmap of a BitmapData object; none when v is none or was disposed.
bool BitmapOf(const Value& v, Bitmap& out) {
  if (!v.IsObject()) return false;
  AvmObject* o = v.o;
  auto words = o->internal.find("bitmapWords");
  if (words == o->internal.end() || !words->second.IsString()) return false;
  out.object = o;
  out.width = static_cast<int>(o->internal["bitmapWidth"].n);
  out.height = static_cast<int>(o->internal["bitmapHeight"].n);
  out.transparent = o->internal["bitmapTransparent"].b;
  // A pointer into the object's own string, not a copy: Put changes the object at once, and the
  // pointer is good only while bitmapWords stays in place.
  out.words = &words->second.s;
  // The size must agree with the sides, since At and Put compute offsets from the width alone.
  return out.words->size() == static_cast<size_t>(out.width) * out.height * 4;
}

// Pixel work counts against the scripts' step budget, an action for every 64 pixels, so that
// a loop of large bitmap operations stops as a loop of actions does.
void Charge(AvmMachine& m, int64_t pixels) {
  // Runs pixels / 64 + 1 times, so small work costs a step too: 10 pixels cost 1 and a row of 200
  // costs 4. Callers charge row by row, which lets a long operation stop midway with the rows done
  // so far changed.
  for (int64_t i = 0; i <= pixels / 64; ++i) {
    if (!m.Step()) {
      m.Halt();
      throw ScriptAbort{"a script ran too long: the movie's scripts are stopped"};
    }
  }
}

// The bytes the bitmaps not yet collected hold.
double BitmapBytesHeld(AvmMachine& m) {
  double bytes = 0;
  for (const auto& o : m.Objects()) {
    const auto words = o->internal.find("bitmapWords");
    if (words != o->internal.end()) bytes += static_cast<double>(words->second.s.size());
  }
  return bytes;
}

// Whether a bitmap of bytes more may be made. Bitmaps no script reaches any more count until
// they are collected: past the bound the player is asked to collect at the end of the frame.
bool RoomForBitmap(AvmMachine& m, double bytes) {
  Value& held = m.Global()->internal["bitmapBytes"];
  if (!held.IsNumber()) held = Value(0);
  // The running total grows with each bitmap and shrinks only on dispose, so it still counts
  // bitmaps that were collected. Walking all objects is slow and is done only when the total seems
  // too high.
  if (held.n + bytes > kMaxBitmapBytes) held.n = BitmapBytesHeld(m);
  if (held.n + bytes > kMaxBitmapBytes) {
    m.RequestCollection();
    return false;
  }
  // The bytes are booked before the bitmap exists, so the caller has to go on and make it.
  held.n += bytes;
  return true;
}

// Keeps the rule that a bitmap without transparency holds alpha 255 in its pixels: 0x00112233 is
// stored as 0xFF112233.
uint32_t Opaque(const Bitmap& b, uint32_t argb) {
  return b.transparent ? argb : argb | 0xFF000000u;
}

Value BitmapConstruct(AvmMachine& m, AvmObject* self, Args& a) {
  const double w = m.ToNumber(Arg(a, 0)), h = m.ToNumber(Arg(a, 1));
  // Phrased as a negated test so that NaN fails it too. The object is still returned, but without
  // pixels, and its width then reads -1.
  if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) return Value(self);
  // Fractions are dropped: a width of 10.7 makes 10 columns.
  const int width = static_cast<int>(w), height = static_cast<int>(h);
  const double bytes = 4.0 * width * height;
  if (!RoomForBitmap(m, bytes)) {
    m.Warn("a script made more bitmaps than the player keeps: this one stays empty");
    return Value(self);
  }
  // With the arguments left out the bitmap is transparent and filled with opaque white.
  const bool transparent = a.size() < 3 || m.ToBoolean(a[2]);
  const uint32_t fill = a.size() < 4 ? 0xFFFFFFFFu : ToUint32(m.ToNumber(a[3]));
  self->internal["bitmapWidth"] = Value(width);
  self->internal["bitmapHeight"] = Value(height);
  self->internal["bitmapTransparent"] = Value(transparent);
  // The string gets its full size before BitmapOf is asked, because BitmapOf refuses a bitmap
  // whose bytes do not match its sides.
  self->internal["bitmapWords"] = Value(std::string(static_cast<size_t>(bytes), '\0'));
  Bitmap b;
  BitmapOf(Value(self), b);
  const uint32_t word = transparent ? fill : fill | 0xFF000000u;
  for (int y = 0; y < height; ++y, Charge(m, width))
    for (int x = 0; x < width; ++x) b.Put(x, y, word);
  return Value(self);
}

// The answer is -1 for an object that was disposed or never got its pixels; the other accessors do
// the same.
Value BmWidth(AvmMachine&, AvmObject* self, Args&) {
  Bitmap b;
  return Value(BitmapOf(Value(self), b) ? b.width : -1);
}
Value BmHeight(AvmMachine&, AvmObject* self, Args&) {
  Bitmap b;
  return Value(BitmapOf(Value(self), b) ? b.height : -1);
}
Value BmTransparent(AvmMachine&, AvmObject* self, Args&) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return Value(-1);
  return Value(b.transparent);
}
Value BmRectangle(AvmMachine& m, AvmObject* self, Args&) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return Value(-1);
  return NewOf(m, "flash.geom", "Rectangle", {Value(0), Value(0), Value(b.width), Value(b.height)});
}

// Script numbers as pixel coordinates: NaN and infinities have no int, and far-off values are
// only ever compared, never summed past the int range.
int ClampedInt(double v) {
  // Infinity becomes 0, not the bound. Two clamped values add up to at most 2000000000, which an
  // int still holds. The cast cuts toward zero, so -0.5 becomes 0.
  return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9, 1e9)) : 0;
}

int IntArg(AvmMachine& m, const Args& a, size_t i) {
  return ClampedInt(m.ToNumber(Arg(a, i)));
}

Value BmGetPixel(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return Value(-1);
  const int x = IntArg(m, a, 0), y = IntArg(m, a, 1);
  // Alpha is masked off, and a point outside reads as 0, the same as a black pixel.
  return Value(b.Inside(x, y) ? static_cast<double>(b.At(x, y) & 0xFFFFFF) : 0.0);
}

// Keeps the alpha byte, so opaque black, 0xFF000000, comes back as -16777216 and opaque white as
// -1.
Value BmGetPixel32(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return Value(-1);
  const int x = IntArg(m, a, 0), y = IntArg(m, a, 1);
  // The player answers the word as a signed 32-bit number.
  return Value(b.Inside(x, y) ? static_cast<double>(static_cast<int32_t>(b.At(x, y))) : 0.0);
}

Value BmSetPixel(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return {};
  const int x = IntArg(m, a, 0), y = IntArg(m, a, 1);
  if (!b.Inside(x, y)) return {};
  const uint32_t rgb = ToUint32(m.ToNumber(Arg(a, 2))) & 0xFFFFFF;
  // The old alpha stays, so a fully transparent pixel remains invisible whatever colour it is
  // given.
  b.Put(x, y, (b.At(x, y) & 0xFF000000u) | rgb);
  return {};
}

Value BmSetPixel32(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return {};
  const int x = IntArg(m, a, 0), y = IntArg(m, a, 1);
  if (b.Inside(x, y)) b.Put(x, y, Opaque(b, ToUint32(m.ToNumber(Arg(a, 2)))));
  return {};
}

// A rectangle of whole pixels.
struct Area {
  // Width and height may be zero or negative, as Clip leaves them when nothing overlaps. Loops
  // over such an area do not run.
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};

bool AreaOf(AvmMachine& m, const Value& rect, Area& out) {
  if (!rect.IsObject()) return false;
  const auto whole = [&](const char* name) {
    const double v = NumberOf(m, rect, name);
    // Floors before the cast, unlike IntArg: an x of -0.5 becomes -1 here, not 0.
    return ClampedInt(std::floor(v));
  };
  out = {whole("x"), whole("y"), whole("width"), whole("height")};
  return true;
}

// Cuts the area to 0 .. width and 0 .. height. An x of -5 with a width of 20 on a bitmap 10 wide
// gives x = 0 and w = min(15, 10) - 0 = 10.
Area Clip(const Area& a, int width, int height) {
  Area r;
  r.x = std::max(a.x, 0);
  r.y = std::max(a.y, 0);
  r.w = std::min(a.x + a.w, width) - r.x;
  r.h = std::min(a.y + a.h, height) - r.y;
  return r;
}

Value BmFillRect(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  Area area;
  if (!BitmapOf(Value(self), b) || !AreaOf(m, Arg(a, 0), area)) return {};
  // Put has no check of its own, so the clip is what keeps the loops inside the pixels.
  area = Clip(area, b.width, b.height);
  const uint32_t word = Opaque(b, ToUint32(m.ToNumber(Arg(a, 1))));
  for (int y = area.y; y < area.y + area.h; ++y, Charge(m, area.w))
    for (int x = area.x; x < area.x + area.w; ++x) b.Put(x, y, word);
  return {};
}

Value BmDispose(AvmMachine& m, AvmObject* self, Args&) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return {};
  Value& held = m.Global()->internal["bitmapBytes"];
  // Gives the bytes back to the total RoomForBitmap keeps, so a script that disposes its bitmaps
  // can make new ones without waiting for a collection. The size has to be read before the words
  // are erased.
  if (held.IsNumber()) held.n = std::max(0.0, held.n - static_cast<double>(b.words->size()));
  // BitmapOf fails without bitmapWords, so from here on the methods treat the object as having no
  // bitmap.
  for (const char* key : {"bitmapWords", "bitmapWidth", "bitmapHeight", "bitmapTransparent"})
    self->internal.erase(key);
  return {};
}

Value BmClone(AvmMachine& m, AvmObject* self, Args&) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return {};
  const Value copy = NewOf(m, "flash.display", "BitmapData",
                           {Value(b.width), Value(b.height), Value(b.transparent), Value(0)});
  Bitmap c;
  // The sides are equal, so the whole string can be copied at once, alpha included. When there was
  // no room for the copy, BitmapOf fails and the new object is returned empty.
  if (BitmapOf(copy, c)) *c.words = *b.words;
  return copy;
}

// Does the pixel at (x, y) of b count for a hit test at the alpha threshold? A fully
// transparent pixel never does.
bool Solid(const Bitmap& b, int x, int y, uint32_t threshold) {
  if (!b.Inside(x, y)) return false;
  const uint32_t alpha = b.At(x, y) >> 24;
  // The first test matters at threshold 0, which alpha 0 would otherwise pass.
  return alpha != 0 && alpha >= threshold;
}

Value BmHitTest(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return Value(-1);
  // The place of this bitmap's top left corner, in the same coordinates as the thing tested
  // against it. Subtracting it turns a position into a pixel of this bitmap.
  const Value origin = Arg(a, 0);
  const int ox = ClampedInt(NumberOf(m, origin, "x")), oy = ClampedInt(NumberOf(m, origin, "y"));
  const uint32_t threshold = ToUint32(m.ToNumber(Arg(a, 1))) & 0xFF;
  const Value other = Arg(a, 2);
  Bitmap second;
  Area area;
  // Tried before the rectangle case, because a BitmapData answers to width as well.
  if (BitmapOf(other, second)) {
    const Value at = Arg(a, 3);
    const int sx = ClampedInt(NumberOf(m, at, "x")), sy = ClampedInt(NumberOf(m, at, "y"));
    const uint32_t secondThreshold = ToUint32(m.ToNumber(Arg(a, 4))) & 0xFF;
    for (int y = 0; y < second.height; ++y, Charge(m, second.width))
      for (int x = 0; x < second.width; ++x) {
        // Both bitmaps need a solid pixel at the same spot. With this one at x = 10 and the second
        // at x = 12, column 0 of the second meets column 12 + 0 - 10 = 2 here. Solid answers false
        // outside, so the overlap needs no clipping.
        if (Solid(second, x, y, secondThreshold) && Solid(b, sx + x - ox, sy + y - oy, threshold))
          return Value(true);
      }
    return Value(false);
  }
  // Having a width is what tells a rectangle from a point.
  if (other.IsObject() && !m.Get(other, "width").IsUndefined() && AreaOf(m, other, area)) {
    area.x -= ox;
    area.y -= oy;
    const Area clipped = Clip(area, b.width, b.height);
    for (int y = clipped.y; y < clipped.y + clipped.h; ++y, Charge(m, clipped.w))
      for (int x = clipped.x; x < clipped.x + clipped.w; ++x) {
        if (Solid(b, x, y, threshold)) return Value(true);
      }
    return Value(false);
  }
  if (!other.IsObject()) return Value(false);
  const int px = ClampedInt(std::floor(NumberOf(m, other, "x"))) - ox;
  const int py = ClampedInt(std::floor(NumberOf(m, other, "y"))) - oy;
  return Value(Solid(b, px, py, threshold));
}

// src over dst, straight alpha.
uint32_t Over(uint32_t src, uint32_t dst) {
  const uint32_t sa = src >> 24;
  // The two ends need no arithmetic, and with alpha 0 gone the division by ao below cannot be by
  // zero.
  if (sa == 255) return src;
  if (sa == 0) return dst;
  const double as = sa / 255.0, ad = (dst >> 24) / 255.0;
  const double ao = as + ad * (1 - as);
  uint32_t out = static_cast<uint32_t>(std::lround(ao * 255)) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const double cs = (src >> shift) & 0xFF, cd = (dst >> shift) & 0xFF;
    // Colours are weighted by their alpha and divided by the joint alpha, as straight alpha asks.
    // 0x80FF0000 over 0xFF0000FF gives alpha 255, red 128 and blue 127, so 0xFF80007F.
    const double c = (cs * as + cd * ad * (1 - as)) / ao;
    out |= static_cast<uint32_t>(std::clamp(std::lround(c), 0L, 255L)) << shift;
  }
  return out;
}

Value BmDraw(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap dst, src;
  if (!BitmapOf(Value(self), dst) || !BitmapOf(Arg(a, 0), src)) return {};
  const Affine t = AffineOf(m, Arg(a, 1));
  // A zero determinant means the matrix flattens the picture and has no inverse, so nothing is
  // drawn.
  const double det = t.a * t.d - t.b * t.c;
  if (det == 0 || !std::isfinite(det)) return {};
  Area area{0, 0, dst.width, dst.height};
  if (Arg(a, 4).IsObject()) AreaOf(m, Arg(a, 4), area);
  area = Clip(area, dst.width, dst.height);
  // The loop walks destination pixels and asks which source pixel each one shows, so an enlarged
  // picture has no holes. The translation stays 0 here because it is subtracted from cx and cy
  // first.
  const Affine inv{t.d / det, -t.b / det, -t.c / det, t.a / det, 0, 0};
  for (int y = area.y; y < area.y + area.h; ++y, Charge(m, area.w))
    for (int x = area.x; x < area.x + area.w; ++x) {
      // The source pixel under the centre of the destination pixel.
      const double cx = x + 0.5 - t.tx, cy = y + 0.5 - t.ty;
      // At a scale of 2, destination column 3 has its centre at 3.5, which maps to 1.75 and so
      // shows source column 1.
      const double sx = std::floor(inv.a * cx + inv.c * cy),
                   sy = std::floor(inv.b * cx + inv.d * cy);
      // Written so that NaN, from a matrix of NaN, falls outside too.
      if (!(sx >= 0 && sy >= 0 && sx < src.width && sy < src.height)) continue;
      const uint32_t over = Over(src.At(static_cast<int>(sx), static_cast<int>(sy)), dst.At(x, y));
      dst.Put(x, y, Opaque(dst, over));
    }
  return {};
}

// The next pixel of a dissolve: every index of 1 .. count - 1 once per cycle, in an order
// that looks random (a maximal-length linear feedback shift register), 0 leading into it.
class DissolveOrder {
 public:
  // Picks the narrowest register, of at least 2 bits, whose range goes past count. The largest
  // bitmap has 8294400 pixels, which needs 23 bits.
  explicit DissolveOrder(uint32_t count) : count_(count) {
    while (bits_ < 24 && (1u << bits_) <= count) ++bits_;
  }
  uint32_t Next(uint32_t at) const {
    if (count_ <= 1) return 0;
    uint32_t s = at == 0 ? 1 : at;
    // A register holding 0 would stay at 0 for good, so index 0 steps to 1 and is never come back
    // to.
    if (at == 0) return s;
    // Values at or past count are stepped over. With count 5 the register has 3 bits, and from 1
    // it runs 6, 3, 7, 5, 4, 2, 1, of which 3, 4, 2 and 1 are returned.
    do {
      s = (s & 1) ? (s >> 1) ^ kTaps[bits_] : s >> 1;
    } while (s >= count_);
    return s;
  }

 private:
  // Feedback masks of maximal-length registers of 2 to 24 bits.
  static constexpr uint32_t kTaps[25] = {
      0,       0,       0x3,     0x6,      0xC,      0x14,     0x30,    0x60,   0xB8,
      0x110,   0x240,   0x500,   0x829,    0x100D,   0x2015,   0x6000,  0xD008, 0x12000,
      0x20400, 0x40023, 0x90000, 0x140000, 0x300000, 0x420000, 0xE10000};
  uint32_t count_;
  int bits_ = 2;
};

// Where a copy of sourceRect of src lands on dst at destPoint, both clipped to their bitmaps.
struct CopyArea {
  // In source pixels; toX and toY give the destination pixel for its top left corner.
  Area from;
  int toX = 0, toY = 0;
};

CopyArea ClipCopy(const Area& rect, int px, int py, const Bitmap& src, const Bitmap& dst) {
  CopyArea c;
  c.from = Clip(rect, src.width, src.height);
  // What was cut off the left or top of the source moves the landing point by as much: a rect at x
  // = -2 copied to 0 starts landing at column 2.
  c.toX = px + (c.from.x - rect.x);
  c.toY = py + (c.from.y - rect.y);
  // Cuts what would land left of or above the destination. A rect at x = -2, 10 wide, sent to -5
  // has 8 columns left after the source clip and lands at -3, so 3 more go: it reads from column
  // 3, lands at 0 and is 5 wide.
  const int cutX = std::max(0, -c.toX), cutY = std::max(0, -c.toY);
  c.from.x += cutX;
  c.from.y += cutY;
  c.toX += cutX;
  c.toY += cutY;
  c.from.w = std::min(c.from.w - cutX, dst.width - c.toX);
  c.from.h = std::min(c.from.h - cutY, dst.height - c.toY);
  return c;
}

Value BmPixelDissolve(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap dst, src;
  if (!BitmapOf(Value(self), dst)) return Value(-1);
  if (!BitmapOf(Arg(a, 0), src)) return Value(-1);
  Area rect;
  const Value point = Arg(a, 2);
  if (!AreaOf(m, Arg(a, 1), rect) || !point.IsObject()) return Value(-4);
  const int px = ClampedInt(NumberOf(m, point, "x")), py = ClampedInt(NumberOf(m, point, "y"));
  const CopyArea c = ClipCopy(rect, px, py, src, dst);
  // Has to come before the arithmetic below, which divides by count and by the width.
  if (c.from.Empty()) return Value(0);
  const uint32_t count = static_cast<uint32_t>(c.from.w) * c.from.h;
  const double seed = m.ToNumber(Arg(a, 3));
  // Brings the seed into 0 .. count - 1, as DissolveOrder expects: for 5 pixels a seed of -7
  // starts at 2.
  uint32_t at = std::isfinite(seed) ? static_cast<uint32_t>(std::fabs(std::fmod(seed, count))) : 0;
  const double wanted = m.ToNumber(Arg(a, 4));
  const uint32_t steps = wanted > 0 ? static_cast<uint32_t>(std::min<double>(wanted, count)) : 0;
  // A bitmap dissolved into itself takes the fill colour instead of source pixels.
  const bool fill = src.object == dst.object;
  const uint32_t fillColor = ToUint32(m.ToNumber(Arg(a, 5)));
  const DissolveOrder order(count);
  Charge(m, steps + 1);
  // Draws the pixel at the seed and then steps more. With 5 pixels, seed 0 and 2 wanted, indices
  // 0, 1 and 3 are drawn and 3 is returned; passed in as the next seed, it carries the dissolve
  // on.
  for (uint32_t i = 0;; ++i) {
    const int dx = static_cast<int>(at % c.from.w), dy = static_cast<int>(at / c.from.w);
    const uint32_t word = fill ? fillColor : src.At(c.from.x + dx, c.from.y + dy);
    dst.Put(c.toX + dx, c.toY + dy, word);
    if (i == steps) break;
    at = order.Next(at);
  }
  return Value(static_cast<double>(at));
}

bool Compare(const std::string& op, uint32_t a, uint32_t b, bool& known) {
  known = true;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  if (op == ">=") return a >= b;
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  // Lets the caller tell an unknown operator from a comparison that was simply false.
  known = false;
  return false;
}

Value BmThreshold(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap dst, src;
  if (!BitmapOf(Value(self), dst) || !BitmapOf(Arg(a, 0), src)) return Value(-1);
  Area rect;
  const Value point = Arg(a, 2);
  if (!AreaOf(m, Arg(a, 1), rect) || !point.IsObject()) return Value(-4);
  const std::string op = m.ToString(Arg(a, 3));
  const uint32_t mask = a.size() > 6 ? ToUint32(m.ToNumber(a[6])) : 0xFFFFFFFFu;
  // Masked like the pixels it is compared with. A mask of 0x00FF0000 and a threshold of 0x00800000
  // compare the red channel with 0x80 and ignore the rest.
  const uint32_t threshold = ToUint32(m.ToNumber(Arg(a, 4))) & mask;
  const uint32_t color = Opaque(dst, ToUint32(m.ToNumber(Arg(a, 5))));
  const bool copySource = m.ToBoolean(Arg(a, 7));
  const int px = ClampedInt(NumberOf(m, point, "x")), py = ClampedInt(NumberOf(m, point, "y"));
  const CopyArea c = ClipCopy(rect, px, py, src, dst);
  bool known = true;
  int changed = 0;
  for (int y = 0; y < c.from.h; ++y, Charge(m, c.from.w))
    for (int x = 0; x < c.from.w; ++x) {
      const uint32_t word = src.At(c.from.x + x, c.from.y + y);
      if (Compare(op, word & mask, threshold, known)) {
        dst.Put(c.toX + x, c.toY + y, color);
        // Only pixels that pass the test are counted, not those copied over from the source.
        ++changed;
      } else if (copySource) {
        dst.Put(c.toX + x, c.toY + y, Opaque(dst, word));
      }
      if (!known) return Value(0);
    }
  return Value(changed);
}

Value BmCopyPixels(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap dst, src;
  Area rect;
  const Value point = Arg(a, 2);
  if (!BitmapOf(Value(self), dst) || !BitmapOf(Arg(a, 0), src) || !AreaOf(m, Arg(a, 1), rect) ||
      !point.IsObject())
    return {};
  const int px = ClampedInt(NumberOf(m, point, "x")), py = ClampedInt(NumberOf(m, point, "y"));
  // Clips against both bitmaps, so At and Put stay inside. The copied words replace the old ones,
  // alpha included, with no blending.
  const CopyArea c = ClipCopy(rect, px, py, src, dst);
  for (int y = 0; y < c.from.h; ++y, Charge(m, c.from.w))
    for (int x = 0; x < c.from.w; ++x)
      dst.Put(c.toX + x, c.toY + y, Opaque(dst, src.At(c.from.x + x, c.from.y + y)));
  return {};
}

Value BmColorTransform(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  Area area;
  const Value t = Arg(a, 1);
  if (!BitmapOf(Value(self), b) || !AreaOf(m, Arg(a, 0), area) || !t.IsObject()) return {};
  area = Clip(area, b.width, b.height);
  // Channels from blue up, as the words hold them: the multiplier and offset of each.
  const char* mults[] = {"blueMultiplier", "greenMultiplier", "redMultiplier", "alphaMultiplier"};
  const char* offsets[] = {"blueOffset", "greenOffset", "redOffset", "alphaOffset"};
  // The numbers are read once, before the loops, since each one is looked up by name on the
  // object.
  double mult[4], add[4];
  for (int c = 0; c < 4; ++c)
    mult[c] = NumberOf(m, t, mults[c]), add[c] = NumberOf(m, t, offsets[c]);
  for (int y = area.y; y < area.y + area.h; ++y, Charge(m, area.w))
    for (int x = area.x; x < area.x + area.w; ++x) {
      const uint32_t word = b.At(x, y);
      uint32_t out = 0;
      for (int c = 0; c < 4; ++c) {
        // A channel of 100 with multiplier 0.5 and offset 20 becomes 70. Clamping comes before the
        // cast because a negative double has no unsigned value, and NaN gets 0 because clamp would
        // let it through.
        const double v = ((word >> (8 * c)) & 0xFF) * mult[c] + add[c];
        out |= static_cast<uint32_t>(std::isnan(v) ? 0 : std::clamp(v, 0.0, 255.0)) << (8 * c);
      }
      b.Put(x, y, Opaque(b, out));
    }
  return {};
}

// Moves the pixels by (dx, dy); where nothing moves in, the old pixels stay.
Value BmScroll(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return {};
  const int dx = IntArg(m, a, 0), dy = IntArg(m, a, 1);
  // Moved this far, no pixel would land inside, so the bitmap stays as it is.
  if (std::abs(dx) >= b.width || std::abs(dy) >= b.height) return {};
  // Reads come from a copy, because the old and new places overlap and a pixel could be
  // overwritten before it was moved.
  std::string before = *b.words;
  Bitmap from = b;
  from.words = &before;
  // The bounds leave out places whose source lies outside. With dx = 2 and a width of 10, columns
  // 2 to 9 take columns 0 to 7, and columns 0 and 1 keep their pixels.
  for (int y = std::max(0, dy); y < std::min(b.height, b.height + dy); ++y, Charge(m, b.width))
    for (int x = std::max(0, dx); x < std::min(b.width, b.width + dx); ++x)
      b.Put(x, y, from.At(x - dx, y - dy));
  return {};
}

// Paints the pixels of the colour at (x, y) that touch it, side by side, with the colour given.
Value BmFloodFill(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return {};
  const int x0 = IntArg(m, a, 0), y0 = IntArg(m, a, 1);
  const uint32_t color = Opaque(b, ToUint32(m.ToNumber(Arg(a, 2))));
  // A painted pixel must differ from the old colour, or the fill would visit the same pixels
  // without end. Opaque is applied first so that the comparison is with the word as it would be
  // stored.
  if (!b.Inside(x0, y0) || b.At(x0, y0) == color) return {};
  const uint32_t old = b.At(x0, y0);
  // An explicit stack, because a large area would take recursion too deep.
  std::vector<std::pair<int, int>> pending{{x0, y0}};
  b.Put(x0, y0, color);
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    // Fewer than 64 pixels still cost one step, so a fill pays a step for each pixel it paints.
    Charge(m, 4);
    const std::pair<int, int> next[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& [nx, ny] : next) {
      if (!b.Inside(nx, ny) || b.At(nx, ny) != old) continue;
      // Painted when pushed, not when popped, so a pixel with several painted neighbours enters
      // the stack only once.
      b.Put(nx, ny, color);
      pending.emplace_back(nx, ny);
    }
  }
  return {};
}

// The smallest rectangle holding every pixel whose masked colour is (or with findColor false,
// is not) the colour given.
Value BmGetColorBoundsRect(AvmMachine& m, AvmObject* self, Args& a) {
  Bitmap b;
  if (!BitmapOf(Value(self), b)) return {};
  const uint32_t mask = ToUint32(m.ToNumber(Arg(a, 0))), color = ToUint32(m.ToNumber(Arg(a, 1)));
  const bool find = a.size() < 3 || m.ToBoolean(a[2]);
  // Starts inside out, so the first match sets all four sides; if x1 is still -1 after the loops,
  // nothing matched.
  int x0 = b.width, y0 = b.height, x1 = -1, y1 = -1;
  for (int y = 0; y < b.height; ++y, Charge(m, b.width))
    for (int x = 0; x < b.width; ++x) {
      if (((b.At(x, y) & mask) == color) != find) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  if (x1 < 0) return NewOf(m, "flash.geom", "Rectangle", {Value(0), Value(0), Value(0), Value(0)});
  // Both ends belong to the rectangle, hence the + 1: a single match at (3, 4) gives width 1 and
  // height 1.
  return NewOf(m, "flash.geom", "Rectangle",
               {Value(x0), Value(y0), Value(x1 - x0 + 1), Value(y1 - y0 + 1)});
}

// A bitmap of the library by its export name, as a new BitmapData; undefined when there is
// none of that name or it cannot be read.
Value BmLoadBitmap(AvmMachine& m, AvmObject*, Args& a) {
  const Dict* dict = m.GetDict();
  const auto& read = m.GetBitmapReader();
  if (!dict || !read) return {};
  const std::string name = m.ToString(Arg(a, 0));
  for (const Tag* tag : dict->SpeTagsOfCode(TagCode::ExportAssets)) {
    const auto* e = As<ExportAssetsTag>(tag);
    // Both names go through Key, so they match by the machine's own rule for names. The first
    // enabled match decides: if its bitmap cannot be read, later exports are not tried.
    if (!e || !tag->Enabled || !e->Asset.Vir || m.Key(e->AssetName) != m.Key(name)) continue;
    const Tag* bitmap = dict->FindByVirID(e->Asset.Vir);
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    if (!bitmap || !read(*bitmap, *dict, width, height, argb)) return {};
    // The constructor would refuse these sides and leave an empty BitmapData; the script gets
    // undefined instead.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return {};
    const Value made = NewOf(m, "flash.display", "BitmapData",
                             {Value(width), Value(height), Value(true), Value(0)});
    Bitmap b;
    // Fails when the bitmaps already made leave no room for this one.
    if (!BitmapOf(made, b)) return {};
    Charge(m, static_cast<int64_t>(width) * height);
    std::memcpy(b.words->data(), argb.data(), argb.size() * 4);
    return made;
  }
  return {};
}

void InstallBitmapData(AvmMachine& m) {
  AvmObject* display = Package(m, "flash.display");
  AvmObject* ctor = MakeClass(m, display, "BitmapData", BitmapConstruct);
  AvmObject* proto = ProtoOf(m, ctor);
  // Put on the constructor, since it makes a bitmap and needs none to be called on. The other
  // methods go on the prototype.
  m.DefineNative(ctor, "loadBitmap", BmLoadBitmap);
  Accessor(m, proto, "width", BmWidth);
  Accessor(m, proto, "height", BmHeight);
  Accessor(m, proto, "transparent", BmTransparent);
  Accessor(m, proto, "rectangle", BmRectangle);
  const std::pair<const char*, NativeFn> fns[] = {{"getPixel", BmGetPixel},
                                                  {"getPixel32", BmGetPixel32},
                                                  {"setPixel", BmSetPixel},
                                                  {"setPixel32", BmSetPixel32},
                                                  {"fillRect", BmFillRect},
                                                  {"dispose", BmDispose},
                                                  {"clone", BmClone},
                                                  {"hitTest", BmHitTest},
                                                  {"draw", BmDraw},
                                                  {"pixelDissolve", BmPixelDissolve},
                                                  {"threshold", BmThreshold},
                                                  {"copyPixels", BmCopyPixels},
                                                  {"colorTransform", BmColorTransform},
                                                  {"scroll", BmScroll},
                                                  {"floodFill", BmFloodFill},
                                                  {"getColorBoundsRect", BmGetColorBoundsRect}};
  for (const auto& [name, fn] : fns) m.DefineNative(proto, name, fn);
}

}  // namespace

void InstallBitmaps(AvmMachine& m) {
  // The rectangle accessor and getColorBoundsRect make a flash.geom Rectangle by name, so the
  // bitmap class needs the geometry classes beside it.
  native::InstallGeometry(m);
  InstallBitmapData(m);
}

}  // namespace trevanne::avm1
