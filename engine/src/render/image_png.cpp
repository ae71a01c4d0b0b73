// PNG decoding with libpng's row API: every bit depth, palette, grey and alpha form, interlaced
// or not, into RGBA8. Colour policy: see image_decode.h (samples are sRGB, gAMA is ignored).
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "image_decode.h"

namespace eng::detail {
namespace {

// Turns a PNG held in memory into RGBA8 pixels. decodePNG gives libpng a PngSource as both error
// and read context, so the read callback walks the buffer, and the error callback leaves its
// message there before jumping back to decodePNG's setjmp. The size claimed by the header is
// weighed against the compressed data before pixel memory is reserved. Transformations then bring
// the rows to four channels, and 16-bit rows pass through a second buffer to be narrowed.
struct PngSource {
  const unsigned char* data;
  size_t len;
  size_t pos;
  std::string why;
};

void pngError(png_structp png, png_const_charp msg) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  src->why = msg ? msg : "damaged PNG";
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // pos stays at or below len, so the subtraction can't wrap; png_error doesn't return, so the
  // copy below runs on a request that fits.
  if (n > src->len - src->pos) png_error(png, "PNG data ends early");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

uint32_t be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Bytes of compressed image data (the IDAT chunks) the file really carries.
uint64_t compressedImageBytes(const unsigned char* data, size_t len) {
  uint64_t total = 0;
  for (size_t pos = 8; pos + 8 <= len;) {
    const uint64_t n = be32(data + pos);
    if (std::memcmp(data + pos + 4, "IDAT", 4) == 0) total += std::min<uint64_t>(n, len - pos - 8);
    if (std::memcmp(data + pos + 4, "IEND", 4) == 0) break;
    // A chunk is 4 bytes of length, 4 of type, n of data and 4 of CRC, hence n + 12. The step is
    // cut to what is left, so a huge length ends the walk instead of wrapping pos.
    pos += size_t(std::min<uint64_t>(n + 12, len - pos));
  }
  return total;
}

// Deflate expands at most about 1032 to 1 (a 258-byte match in two one-bit codes).
constexpr uint64_t kMaxInflateRatio = 1032;

}  // namespace

bool decodePNG(const unsigned char* data, size_t len, DecodedImage& out, std::string& why) {
  PngSource src{data, len, 0, {}};
  // Both vectors are declared before setjmp, so a jump back from libpng skips no destructor of
  // theirs.
  std::vector<uint8_t> wide;          // 16-bit rows before they are narrowed
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, pngError, pngWarning);
  if (!png) {
    why = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    why = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    out = DecodedImage();
    why = src.why.empty() ? "damaged PNG" : src.why;
    return false;
  }
  png_set_read_fn(png, &src, pngRead);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_read_info(png, info);

  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  const uint64_t samplesPerPixel = png_get_channels(png, info);
  const uint64_t storedBytes = (uint64_t(w) * h * samplesPerPixel * uint64_t(depth)) / 8;
  // A 100 x 100 RGBA image at depth 8 needs 40000 bytes: 38 IDAT bytes pass (38 * 1032 + 1024 =
  // 40240), 37 do not (39208).
  if (storedBytes > compressedImageBytes(data, len) * kMaxInflateRatio + 1024)
    png_error(png, "PNG claims more pixels than its data can hold");

  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, depth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Applies the transformations requested above, so the row size and bit depth read next describe
  // the output rows.
  png_read_update_info(png, info);

  const size_t rowBytes = png_get_rowbytes(png, info);
  const bool sixteen = png_get_bit_depth(png, info) == 16;
  if (rowBytes != size_t(w) * (sixteen ? 8 : 4)) png_error(png, "unexpected PNG row layout");

  out.width = int(w);
  out.height = int(h);
  out.rgba.assign(size_t(w) * h * 4, 0);
  std::vector<uint8_t>& target = sixteen ? wide : out.rgba;
  if (sixteen) wide.assign(size_t(h) * rowBytes, 0);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = target.data() + size_t(y) * rowBytes;
  png_read_image(png, rows.data());
  if (sixteen) {
    // Samples come high byte first. 65535 / 257 = 255 keeps full intensity full; 32768 becomes
    // 127.
    for (size_t i = 0, n = out.rgba.size(); i < n; ++i)
      out.rgba[i] = uint8_t((uint32_t(wide[i * 2]) << 8 | wide[i * 2 + 1]) / 257);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace eng::detail
