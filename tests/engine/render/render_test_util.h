// Shared helpers of the render tests: a scratch folder with picture files, log capture, and a
// fixture with a real off-screen GL context.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace rt {

using namespace eng;

// A fresh folder, set as the only search path and as the writable path; removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/tw-render-XXXXXX";
    dir_ = mkdtemp(tmpl);
    FileUtils::get().setSearchPaths({dir_});
    FileUtils::get().setWritablePath(dir_ + "/data");
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    FileUtils::get().setSearchPaths({});
  }
  const std::string& path() const { return dir_; }
  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  void writeBytes(const std::string& name, const std::string& bytes) const {
    FILE* f = std::fopen(file(name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // An image of w x h filled by fn(x, y) (top-left origin), saved as PNG.
  template <class Fn>
  void writePNG(const std::string& name, int w, int h, Fn fn) const {
    RefPtr<Image> img(Image::create(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img->setPixel(x, y, fn(x, y));
    ASSERT_TRUE(img->savePNG(file(name)));
  }

 private:
  std::string dir_;
};

// Collects log lines while alive.
class LogCapture {
 public:
  LogCapture() {
    setLogQuiet(true);
    setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() {
    setLogSink(nullptr);
    setLogQuiet(false);
  }
  size_t countContaining(const std::string& s) const {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(s) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

inline Color4B RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255}, WHITE{255, 255, 255, 255},
    BLACK{0, 0, 0, 255};

// 8 x 8, one colour per quarter: red top left, green top right, blue bottom left, white bottom right.
inline Color4B quadrant(int x, int y) {
  bool right = x >= 4, bottom = y >= 4;
  return bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
}

inline bool near(Color4B a, Color4B b, int tol = 2) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}

inline std::string str(Color4B c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// gzip of bytes (for embedded particle textures).
inline std::string gzip(const std::string& in) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, in.size()) + 32, '\0');
  z.next_in = (Bytef*)in.data();
  z.avail_in = uInt(in.size());
  z.next_out = (Bytef*)out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::string base64(const std::string& in) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    out += t[v >> 18]; out += t[(v >> 12) & 63]; out += t[(v >> 6) & 63]; out += t[v & 63];
    if (out.size() % 77 == 76) out += "\n";   // real files wrap their data
  }
  if (i + 1 == in.size()) {
    unsigned v = (unsigned char)in[i] << 16;
    out += t[v >> 18]; out += t[(v >> 12) & 63]; out += "==";
  } else if (i + 2 == in.size()) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
    out += t[v >> 18]; out += t[(v >> 12) & 63]; out += t[(v >> 6) & 63]; out += "=";
  }
  return out;
}

// Big-endian uncompressed RGBA TIFF (what particle editors embed), w x h, pixels from fn.
template <class Fn>
std::string tiffRGBA(int w, int h, Fn fn) {
  std::string s;
  auto u16 = [&](unsigned v) { s += char(v >> 8); s += char(v & 255); };
  auto u32 = [&](unsigned v) { u16(v >> 16); u16(v & 0xFFFF); };
  const unsigned dataBytes = unsigned(w * h * 4);
  s += "MM"; u16(42); u32(8 + dataBytes + 8);          // header; the directory follows the strip
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color4B c = fn(x, y);
      s += char(c.r); s += char(c.g); s += char(c.b); s += char(c.a);
    }
  u16(8); u16(8); u16(8); u16(8);                       // BitsPerSample values
  const unsigned bitsOff = 8 + dataBytes;
  struct E { unsigned tag, type, count, value; };
  std::vector<E> es = {{256, 4, 1, unsigned(w)}, {257, 4, 1, unsigned(h)}, {258, 3, 4, bitsOff},
                       {259, 3, 1, 1 << 16},     {262, 3, 1, 2 << 16},    {273, 4, 1, 8},
                       {277, 3, 1, 4 << 16},     {278, 4, 1, unsigned(h)}, {279, 4, 1, dataBytes},
                       {338, 3, 1, 2 << 16}};
  u16(unsigned(es.size()));
  for (auto& e : es) { u16(e.tag); u16(e.type); u32(e.count); u32(e.value); }
  u32(0);
  return s;
}

// A baseline RGB JPEG of w x h, pixels from fn(x, y) (top-left origin, alpha ignored); `tune`
// may change the coding (progressive, arithmetic) after the defaults are set.
template <class Fn>
std::string jpegRGB(int w, int h, Fn fn, int quality = 95, void (*tune)(jpeg_compress_struct&) = nullptr) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long len = 0;
  jpeg_mem_dest(&cinfo, &mem, &len);
  cinfo.image_width = unsigned(w);
  cinfo.image_height = unsigned(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (tune) tune(cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(w) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < w; ++x) {
      Color4B c = fn(x, int(cinfo.next_scanline));
      row[x * 3] = c.r;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.b;
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out((char*)mem, len);
  std::free(mem);
  return out;
}

// A real off-screen GL context for the whole test; no context is a failure, never a skip.
class GLTest : public ::testing::Test {
 protected:
  static constexpr int W = 64, H = 64;
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    view = GLView::createOffscreen(W, H);
    ASSERT_NE(view, nullptr) << "could not create an off-screen OpenGL ES 2.0 context (Mesa llvmpipe)";
    Director::get().setFrameSize(W, H);
    Director::get().setDesignResolutionSize(W, H, ResolutionPolicy::ExactFit);
    renderer = view->renderer();
    ASSERT_NE(renderer, nullptr);
  }
  void TearDown() override {
    Director::get().reset();
    GLView::destroyCurrent();
    AutoreleasePool::drain();
  }
  // Draws a node tree on the cleared screen and reads the frame back.
  RefPtr<Image> shoot(Node* root, Color4F clear = Color4F(0, 0, 0, 1)) {
    renderer->beginFrame(clear);
    root->visit(*renderer, AffineTransform::identity(), 255);
    renderer->endFrame();
    return RefPtr<Image>(view->readPixels());
  }
  GLView* view = nullptr;
  Renderer* renderer = nullptr;
};

}  // namespace rt
