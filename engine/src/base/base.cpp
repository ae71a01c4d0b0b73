// Reference counting, the autorelease pool and the small math / colour types.
#include "engine/base.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/log.h"

namespace eng {

// ---- Ref ------------------------------------------------------------------------------------

Ref::~Ref() = default;

// Drops one reference and deletes the object with the last one, so the caller must not touch it
// afterwards unless it holds another reference.
void Ref::release() {
  assert(refs_ > 0 && "release of a dead object");
  // assert vanishes in builds with NDEBUG; this check then stops the count from wrapping below 0.
  if (refs_ == 0) {
    log("Assert failed: release of an object with no references");
    return;
  }
  if (--refs_ == 0) delete this;
}

// Hands one reference to the pool, to be released at the next drain. The object is returned so
// that calls can be chained.
Ref* Ref::autorelease() {
  AutoreleasePool::add(this);
  return this;
}

// ---- AutoreleasePool -------------------------------------------------------------------------

namespace {
std::vector<Ref*>& poolObjects() {
  // Never destroyed: objects may still be released by other static destructors at exit.
  static auto* objects = new std::vector<Ref*>();
  return *objects;
}
}  // namespace

// The count isn't changed here. An object added twice is released twice, so each add needs a
// reference of its own to give up. Null is ignored.
void AutoreleasePool::add(Ref* object) {
  if (object) poolObjects().push_back(object);
}

void AutoreleasePool::drain() {
  // Releasing may free objects whose destructors autorelease others: keep going until empty.
  auto& objects = poolObjects();
  while (!objects.empty()) {
    std::vector<Ref*> batch;
    // The swap gives the loop a list of its own. Objects autoreleased during a release go into the
    // emptied pool, where adding them can't invalidate the iteration, and the next round takes
    // them.
    batch.swap(objects);
    for (Ref* r : batch) r->release();
  }
}

// During a drain this leaves out the batch being released.
size_t AutoreleasePool::pending() { return poolObjects().size(); }

// ---- Vec2 / Rect -----------------------------------------------------------------------------

float Vec2::length() const { return std::sqrt(x * x + y * y); }

// (3, 4) has length 5 and gives (0.6, 0.8). The zero vector stays zero instead of dividing by 0.
Vec2 Vec2::normalized() const {
  float l = length();
  if (l == 0) return {0, 0};
  return {x / l, y / l};
}

// All four edges belong to the rectangle, so a point on the border shared by two neighbours is in
// both.
bool Rect::containsPoint(Vec2 p) const {
  return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool Rect::intersectsRect(const Rect& r) const {
  return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
}

// An empty rectangle isn't skipped: one of zero size at the origin still stretches the result to
// (0, 0).
Rect Rect::unionWith(const Rect& r) const {
  float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
  float x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// ---- AffineTransform -------------------------------------------------------------------------

Rect AffineTransform::apply(const Rect& r) const {
  // A rotated rectangle no longer lies along the axes, so all four corners are mapped and the
  // upright box around them is returned. It can be larger than the shape itself.
  Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
               apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
  // Starting from the first corner rather than 0 keeps the origin out of the box.
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, p[i].x);
    x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The result applies this transform first and p second, so order matters: a move by (5, 0)
// followed by a scale of 2 gives tx = 5 * 2 = 10.
AffineTransform AffineTransform::concat(const AffineTransform& p) const {
  AffineTransform r;
  r.a = a * p.a + b * p.c;
  r.b = a * p.b + b * p.d;
  r.c = c * p.a + d * p.c;
  r.d = c * p.b + d * p.d;
  r.tx = tx * p.a + ty * p.c + p.tx;
  r.ty = tx * p.b + ty * p.d + p.ty;
  return r;
}

AffineTransform AffineTransform::inverted() const {
  float det = a * d - b * c;
  // The finite test also catches a determinant that overflowed or is NaN, where dividing would
  // give useless values.
  if (det == 0 || !std::isfinite(det)) {
    // A node scaled to 0 covers no point: every point maps infinitely far away, so hit tests
    // against its content fail (instead of all landing on its origin).
    const float inf = std::numeric_limits<float>::infinity();
    AffineTransform z;
    z.a = z.b = z.c = z.d = 0;
    z.tx = z.ty = inf;
    return z;
  }
  // Scale 2 with tx 10 has determinant 4; the inverse has scale 2 / 4 = 0.5 and tx = -2 * 10 / 4 =
  // -5, which takes 10 back to 0.
  float inv = 1.0f / det;
  AffineTransform r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

// ---- constants -------------------------------------------------------------------------------

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);

// Colours already multiplied by their alpha are added as they are; the next constant multiplies by
// alpha while blending. Using the wrong one makes soft edges too dark or too bright.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BF_ONE, BF_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BF_SRC_ALPHA, BF_ONE_MINUS_SRC_ALPHA};
// The destination is kept in full, so drawing can only brighten it.
const BlendFunc BlendFunc::ADDITIVE{BF_SRC_ALPHA, BF_ONE};
// The source replaces the destination, whatever its alpha.
const BlendFunc BlendFunc::DISABLE{BF_ONE, BF_ZERO};

}  // namespace eng
