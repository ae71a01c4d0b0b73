// The picture decoders on files as artists' tools save them and on damaged ones: pixels against
// what an independent decoder shows, refusals with a reason, and no buffer reserved from a header
// that the data can't back.
#include <png.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/director.h"
#include "engine/sprite.h"
#include "render_test_util.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The checks are nested because a compiler without __has_feature could not parse both in one
// condition.
#define TW_HAVE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TW_HAVE_ASAN 1
#endif
#ifdef TW_HAVE_ASAN
// From the sanitizer runtime (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

using namespace eng;
using namespace rt;

namespace {

// Read in binary so no byte is translated. A missing file gives an empty string rather than an
// error, and the failure then shows up in the decode.
std::string fault(const std::string& name) {
  std::ifstream f(std::string(TW_SOURCE_DIR) + "/tests/engine/faults/" + name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool decode(const std::string& bytes, DecodedImage& out, std::string* why = nullptr) {
  return decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out, why);
}

// The largest single allocation while a decode runs (only measurable under ASan).
#ifdef TW_HAVE_ASAN
std::atomic<size_t> g_largest{0};
// The hooks stay installed for the life of the process; this flag limits the measuring to the time
// a LargestAllocation is watching.
std::atomic<bool> g_watching{false};
// Runs inside the allocator, so it must not allocate; it touches atomics only. When another thread
// changes the maximum first, the failed exchange reloads cur and the loop goes on only while size
// is still larger.
void onMalloc(const volatile void*, size_t size) {
  if (g_watching.load(std::memory_order_relaxed)) {
    size_t cur = g_largest.load(std::memory_order_relaxed);
    while (size > cur && !g_largest.compare_exchange_weak(cur, size)) {}
  }
}
void onFree(const volatile void*) {}
#endif

// Measures from construction until stop(). The counters are global, so two of these must not
// overlap. Without ASan it does nothing and available stays false.
struct LargestAllocation {
  LargestAllocation() {
#ifdef TW_HAVE_ASAN
    // A static, so the hooks are installed once however many watchers are made; a result of 0
    // means they could not be.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    available = installed;
    // The old maximum is cleared before watching starts, so a watcher doesn't inherit the size
    // seen by an earlier one.
    g_largest = 0;
    g_watching = true;
#endif
  }
  ~LargestAllocation() { stop(); }
  // May be called repeatedly, as the destructor does after an explicit call. A result of 0 means
  // nothing unless available is true.
  size_t stop() {
#ifdef TW_HAVE_ASAN
    g_watching = false;
    return g_largest;
#else
    return 0;
#endif
  }
  bool available = false;
};

// A PNG written by libpng in the given form from 16-bit RGBA samples (narrowed for 8-bit forms).
struct PngForm {
  int colour;       // PNG_COLOR_TYPE_*
  int depth;        // 8 or 16 (palette: 8)
  bool interlaced;
  double gamma;     // 0: no gAMA chunk
};

// Encodes in memory, with libpng appending to bytes through the write callback. The palette form
// gives each pixel its own entry, so w * h must not exceed 256; the 7 x 5 picture needs 35.
std::string writePNG(const PngForm& f, int w, int h, const std::vector<uint16_t>& rgba16) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes,
                   [](png_structp p, png_bytep d, png_size_t n) {
                     static_cast<std::string*>(png_get_io_ptr(p))->append((const char*)d, n);
                   },
                   nullptr);
  png_set_IHDR(png, info, unsigned(w), unsigned(h), f.depth, f.colour,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  if (f.colour == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < w * h; ++i) {
      // Keeps the high byte, as the 8-bit forms below do, so one expectation serves both.
      palette.push_back({png_byte(rgba16[i * 4] >> 8), png_byte(rgba16[i * 4 + 1] >> 8), png_byte(rgba16[i * 4 + 2] >> 8)});
      alphas.push_back(png_byte(rgba16[i * 4 + 3] >> 8));
    }
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
  }
  // Must be set before png_write_info, which writes the chunks that precede the image data.
  if (f.gamma > 0) png_set_gAMA(png, info, f.gamma);
  png_write_info(png, info);
  const int channels = f.colour == PNG_COLOR_TYPE_RGBA ? 4 : f.colour == PNG_COLOR_TYPE_RGB ? 3
                     : f.colour == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
  const int bytesPer = f.depth / 8;
  std::vector<png_byte> image(size_t(w) * h * channels * bytesPer);
  for (int i = 0; i < w * h; ++i) {
    const uint16_t* s = &rgba16[size_t(i) * 4];
    uint16_t v[4];
    int n = 0;
    // Entry i of the palette was made from pixel i, so the pixel's index is its own number.
    if (f.colour == PNG_COLOR_TYPE_PALETTE) v[n++] = uint16_t(i);
    else if (channels <= 2) v[n++] = s[0];
    else { v[n++] = s[0]; v[n++] = s[1]; v[n++] = s[2]; }
    if (channels == 2 || channels == 4) v[n++] = s[3];
    // 16-bit samples are stored high byte first, as PNG requires, whatever the byte order of the
    // machine.
    for (int c = 0; c < n; ++c) {
      png_byte* d = &image[(size_t(i) * channels + c) * bytesPer];
      if (f.colour == PNG_COLOR_TYPE_PALETTE) d[0] = png_byte(v[c]);
      else if (bytesPer == 2) { d[0] = png_byte(v[c] >> 8); d[1] = png_byte(v[c]); }
      else d[0] = png_byte(v[c] >> 8);
    }
  }
  std::vector<png_bytep> rows(h);
  // Rows stay in plain top-to-bottom order for interlaced files too; png_write_image makes the
  // Adam7 passes itself.
  for (int y = 0; y < h; ++y) rows[y] = &image[size_t(y) * w * channels * bytesPer];
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::string jpegOf(int w, int h) {
  return jpegRGB(w, h, [](int x, int y) { return Color4B(uint8_t(x * 7 + y * 3), uint8_t(x ^ y), 90, 255); });
}

// The same JPEG with its frame header (SOF0) claiming another size.
std::string withJpegSize(std::string jpeg, int w, int h) {
  // After the two marker bytes come two of length and one of precision, then height and width,
  // high byte first: 16000 is written as 0x3E, 0x80. Only the baseline marker is looked for, and a
  // file without it is returned unchanged.
  const size_t sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos || sof + 9 > jpeg.size()) return jpeg;
  jpeg[sof + 5] = char(h >> 8);
  jpeg[sof + 6] = char(h);
  jpeg[sof + 7] = char(w >> 8);
  jpeg[sof + 8] = char(w);
  return jpeg;
}

}  // namespace

TEST(ImageDecode, ArtistFilesMatchAnIndependentDecoder) {
  struct Case {
    const char* file;
    int tolerance;   // PNG exact, JPEG within one step
  };
  const Case cases[] = {
      {"png16-interlaced", 0},   // 16-bit Adam7 rows in their places
      {"png16-no-gamma", 0},     // untagged 16-bit is sRGB: 0x8080 is 128
      {"jpeg-cmyk", 1},          // Adobe-inverted CMYK to RGB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DecodedImage got, want;
    std::string why;
    const std::string ext = std::string(c.file).compare(0, 4, "jpeg") == 0 ? ".jpg" : ".png";
    ASSERT_TRUE(decode(fault(std::string(c.file) + ext), got, &why)) << why;
    // The reference is an 8-bit-per-channel comparison in memory, but its PNG also goes through
    // decode(), so this test relies on ordinary PNG files being read correctly.
    ASSERT_TRUE(decode(fault(std::string(c.file) + ".expected.png"), want));
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (size_t i = 0; i < got.rgba.size(); ++i) {
      // Widened to int first, so that a smaller value minus a larger one gives a negative
      // difference.
      const int d = int(got.rgba[i]) - int(want.rgba[i]);
      ASSERT_LE(std::abs(d), c.tolerance) << "pixel " << i / 4 << " channel " << i % 4 << ": "
                                          << int(got.rgba[i]) << " vs " << int(want.rgba[i]);
    }
  }
}

TEST(ImageDecode, EveryPNGFormTheToolsWriteGivesTheSamePixels) {
  // 7 x 5 pixels with distinct grey, colour and alpha per pixel; 16-bit samples whose low byte
  // differs from the high byte, so narrowing and byte order both show.
  const int w = 7, h = 5;
  std::vector<uint16_t> src(size_t(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    // With i at most 34 none of the four formulas leaves the 16-bit range; red, for example, ends
    // at 61277.
    src[i * 4] = uint16_t(i * 1800 + 77);
    src[i * 4 + 1] = uint16_t(65535 - i * 1500);
    src[i * 4 + 2] = uint16_t(i * 900 + 12345);
    src[i * 4 + 3] = uint16_t(i * 1850 + 300);
  }
  struct Case {
    const char* name;
    PngForm form;
  };
  const Case cases[] = {
      {"rgba8", {PNG_COLOR_TYPE_RGBA, 8, false, 0}},
      {"rgba8 interlaced", {PNG_COLOR_TYPE_RGBA, 8, true, 0}},
      {"rgba16", {PNG_COLOR_TYPE_RGBA, 16, false, 0}},
      {"rgba16 interlaced", {PNG_COLOR_TYPE_RGBA, 16, true, 0}},
      {"rgb16 interlaced", {PNG_COLOR_TYPE_RGB, 16, true, 0}},
      {"grey16 interlaced", {PNG_COLOR_TYPE_GRAY, 16, true, 0}},
      {"grey+alpha8", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0}},
      {"palette with alpha", {PNG_COLOR_TYPE_PALETTE, 8, true, 0}},
      {"rgba8 tagged linear (gamma ignored)", {PNG_COLOR_TYPE_RGBA, 8, false, 1.0}},
      {"rgba16 tagged 1/1.8 (gamma ignored)", {PNG_COLOR_TYPE_RGBA, 16, false, 1 / 1.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage img;
    std::string why;
    ASSERT_TRUE(decode(writePNG(c.form, w, h, src), img, &why)) << why;
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    const bool wide = c.form.depth == 16;
    const bool grey = c.form.colour == PNG_COLOR_TYPE_GRAY || c.form.colour == PNG_COLOR_TYPE_GRAY_ALPHA;
    const bool alpha = c.form.colour != PNG_COLOR_TYPE_RGB && c.form.colour != PNG_COLOR_TYPE_GRAY;
    for (int i = 0; i < w * h; ++i) {
      // 16-bit files are scaled by 257, so 65535 gives 255, while 8-bit files already had their
      // high byte taken by writePNG. The two can differ: red of pixel 33 is 59477, which gives 231
      // by division and 232 by shifting.
      auto narrow = [&](int ch) { return wide ? src[i * 4 + ch] / 257 : src[i * 4 + ch] >> 8; };
      // The grey forms store the red sample alone, so it is expected in all three colours; forms
      // without alpha must come back opaque.
      const int want[4] = {narrow(0), grey ? narrow(0) : narrow(1), grey ? narrow(0) : narrow(2),
                           alpha ? narrow(3) : 255};
      for (int ch = 0; ch < 4; ++ch)
        ASSERT_EQ(int(img.rgba[size_t(i) * 4 + ch]), want[ch]) << "pixel " << i << " channel " << ch;
    }
  }
}

TEST(ImageDecode, EveryJPEGCodingDecodesWithinTheSizeBound) {
  // Flat and detailed pictures in each coding: the bound on pixels per byte of data must not
  // refuse real files, not even a large flat one coded arithmetically.
  struct Case {
    const char* name;
    int w, h;
    bool flat;
    // Adjusts the encoder's settings before compression. A plain function pointer suffices because
    // the lambdas capture nothing; null keeps the defaults.
    void (*tune)(jpeg_compress_struct&);
  };
  const Case cases[] = {
      {"baseline", 48, 40, false, nullptr},
      {"progressive", 48, 40, false, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }},
      {"arithmetic", 48, 40, false, [](jpeg_compress_struct& c) { c.arith_code = TRUE; }},
      {"flat baseline 2048 x 2048", 2048, 2048, true, nullptr},
      {"flat progressive 2048 x 2048", 2048, 2048, true, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }},
      {"flat arithmetic 2048 x 2048", 2048, 2048, true, [](jpeg_compress_struct& c) { c.arith_code = TRUE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto colour = [&](int x, int y) {
      return c.flat ? Color4B(200, 120, 40, 255) : Color4B(uint8_t(x * 5), uint8_t(y * 6), uint8_t(x ^ y), 255);
    };
    DecodedImage img;
    std::string why;
    ASSERT_TRUE(decode(jpegRGB(c.w, c.h, colour, 95, c.tune), img, &why)) << why;
    ASSERT_EQ(img.width, c.w);
    ASSERT_EQ(img.height, c.h);
    // One interior pixel is enough to show that picture and colours are right. JPEG is lossy, so
    // even at quality 95 a tolerance of 12 is allowed.
    const int x = c.w / 3, y = c.h / 2;
    const uint8_t* p = &img.rgba[(size_t(y) * c.w + x) * 4];
    EXPECT_TRUE(near(Color4B(p[0], p[1], p[2], p[3]), colour(x, y), 12)) << str(Color4B(p[0], p[1], p[2], p[3]));
  }
}

TEST(ImageDecode, DamagedOrOversizedFilesAreRefusedBeforeTheirPixelsAreReserved) {
  // An intact file to damage: one case changes only its stated size, another keeps only its first
  // third.
  const std::string jpeg = jpegOf(48, 40);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;   // part of the reason given
  };
  // The large claims would need huge buffers: 10759 x 8438 at four bytes a pixel is about 363 MB.
  // In the cut PNG the signature and header take 33 bytes and the IDAT length and type 8, so 70
  // bytes leave 29 of image data.
  const Case cases[] = {
      {"JPEG claiming 10759 x 8438 in 91 bytes", fault("jpeg-claims-huge-size.jpg"), "Premature end"},
      {"JPEG whose frame header says 16000 x 16000", withJpegSize(jpeg, 16000, 16000), "more than its data holds"},
      {"arithmetic-coded JPEG claiming 10759 x 8438 in 119 bytes", fault("jpeg-arithmetic-claims-huge-size.jpg"),
       "more than its data holds"},
      {"arithmetic-coded JPEG claiming 10759 x 8438 in 3560 bytes", fault("jpeg-arithmetic-3560-bytes-huge.jpg"),
       "more than its data holds"},
      {"PNG claiming 16384 x 16384 in 68 bytes", fault("png-claims-huge-size.png"), "more pixels than its data"},
      {"TIFF claiming 16384 x 16384 in 114 bytes", fault("tiff-claims-huge-size.tif"), "outside the file"},
      {"JPEG cut in half", fault("jpeg-truncated.jpg"), "Premature end"},
      {"JPEG cut after its first rows", jpeg.substr(0, jpeg.size() / 3), "Premature end"},
      {"PNG cut in its image data", writePNG({PNG_COLOR_TYPE_RGBA, 8, false, 0}, 64, 64,
                                             std::vector<uint16_t>(64 * 64 * 4, 4000)).substr(0, 70),
       "ends early"},
      {"not a picture", "GIF89a...", "not a PNG, JPEG or TIFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage img;
    std::string why;
    // Created last before the decode, so the case's own strings are not measured.
    LargestAllocation watch;
    EXPECT_FALSE(decode(c.bytes, img, &why));
    // Stopped before the checks, so that memory used for failure messages doesn't count.
    const size_t largest = watch.stop();
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    // A refusal must leave the output empty, with no size or partial pixels for a caller to take
    // as a picture.
    EXPECT_EQ(img.width, 0);
    EXPECT_TRUE(img.rgba.empty());
    if (watch.available) {
      // The limit is 1 MiB, far below any of the buffers the false sizes would call for.
      EXPECT_LT(largest, size_t(1) << 20);
    }
  }
}

TEST(ImageDecode, ADamagedPictureIsAnEmptySpriteWithOneLineNamingTheFile) {
  ScratchDir dir;
  dir.writeBytes("cut.jpg", fault("jpeg-truncated.jpg"));
  // Starts capturing just before the sprite is made, so the single line expected below comes from
  // loading the picture.
  LogCapture logs;
  Sprite* s = Sprite::create("cut.jpg");
  // The sprite itself must exist without a texture, so code that creates one need not handle null.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getTexture(), nullptr);
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("cut.jpg"), std::string::npos) << logs.lines[0];
  EXPECT_NE(logs.lines[0].find("Premature end"), std::string::npos) << logs.lines[0];
  // This test has no fixture, so it clears the director and the autorelease pool itself.
  Director::get().reset();
  AutoreleasePool::drain();
}
