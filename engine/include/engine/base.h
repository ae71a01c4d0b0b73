// Engine basics: reference counting with a per-frame autorelease pool, and the small value
// types (points, sizes, rectangles, colours, 2D affine transforms, blend functions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

// Intrusive reference count. Objects made by a static create() start with one reference held by
// the autorelease pool, which is drained after every frame (and by AutoreleasePool::drain() in
// tests). A parent node retains its children; an action manager retains its actions.
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain() { ++refs_; }
  void release();            // deletes the object when the count reaches 0
  Ref* autorelease();        // hands one reference to the current pool
  unsigned refCount() const { return refs_; }

 private:
  unsigned refs_ = 1;
};

class AutoreleasePool {
 public:
  static void add(Ref* object);
  static void drain();       // releases every object added since the last drain
  static size_t pending();
};

// Owning smart pointer over Ref (retain on copy, release on destruction).
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefPtr() { if (p_) p_->release(); }
  RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { RefPtr().swap(*this); }
  void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

 private:
  T* p_ = nullptr;
};

struct Vec2 {
  float x = 0, y = 0;
  Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }
  float length() const;
  float distance(Vec2 o) const { return (*this - o).length(); }
  Vec2 normalized() const;
};
using Point = Vec2;

struct Size {
  float width = 0, height = 0;
  Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
  Vec2 origin;
  Size size;
  Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  float midX() const { return origin.x + size.width * 0.5f; }
  float midY() const { return origin.y + size.height * 0.5f; }
  bool containsPoint(Vec2 p) const;       // edges included
  bool intersectsRect(const Rect& r) const;
  Rect unionWith(const Rect& r) const;
  bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW;
};
struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// Column-vector 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static AffineTransform identity() { return {}; }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Rect apply(const Rect& r) const;                  // axis-aligned box of the transformed rect
  AffineTransform concat(const AffineTransform& parent) const;  // this, then parent
  AffineTransform inverted() const;
};

// OpenGL blend factors (same numeric values as GL so particle files can name them directly).
enum BlendFactor : uint32_t {
  BF_ZERO = 0, BF_ONE = 1,
  BF_SRC_COLOR = 0x0300, BF_ONE_MINUS_SRC_COLOR = 0x0301,
  BF_SRC_ALPHA = 0x0302, BF_ONE_MINUS_SRC_ALPHA = 0x0303,
  BF_DST_ALPHA = 0x0304, BF_ONE_MINUS_DST_ALPHA = 0x0305,
  BF_DST_COLOR = 0x0306, BF_ONE_MINUS_DST_COLOR = 0x0307,
};
struct BlendFunc {
  uint32_t src = BF_ONE;                    // premultiplied alpha by default
  uint32_t dst = BF_ONE_MINUS_SRC_ALPHA;
  bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  bool operator!=(const BlendFunc& o) const { return !(*this == o); }
  static const BlendFunc ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE, DISABLE;
};

constexpr unsigned kRepeatForever = 0xFFFFFFFEu;  // scheduler repeat count meaning "no limit"

}  // namespace eng
