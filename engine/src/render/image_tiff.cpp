// Minimal baseline TIFF: uncompressed, 8 bits per sample, 1-4 samples, chunky, any strips.
// This is what particle editors embed as the default particle texture.
#include <algorithm>

#include "image_decode.h"

namespace eng::detail {

// Reads the first directory of a TIFF in memory and writes its pixels as RGBA8. Entries are
// gathered into local variables, then form and size are checked, then the strips needed are shown
// to lie inside the buffer, and after that the output is reserved and filled. The last pass
// indexes the data without checks of its own and so relies on the strip pass before it. A refusal
// goes through fail, which sets the reason and empties the output.
bool decodeTIFF(const unsigned char* data, size_t len, DecodedImage& out, std::string& why) {
  auto fail = [&](const char* reason) {
    why = reason;
    out = DecodedImage();
    return false;
  };
  if (len < 8) return fail("TIFF header cut short");
  const bool be = data[0] == 'M';
  // Reads past the end give 0 instead of failing, so a 0 may also mean a missing value.
  auto u16 = [&](size_t off) -> uint32_t {
    if (off + 2 > len) return 0;
    return be ? (uint32_t(data[off]) << 8 | data[off + 1]) : (uint32_t(data[off + 1]) << 8 | data[off]);
  };
  auto u32 = [&](size_t off) -> uint32_t {
    if (off + 4 > len) return 0;
    return be ? (uint32_t(data[off]) << 24 | uint32_t(data[off + 1]) << 16 | uint32_t(data[off + 2]) << 8 | data[off + 3])
              : (uint32_t(data[off + 3]) << 24 | uint32_t(data[off + 2]) << 16 | uint32_t(data[off + 1]) << 8 | data[off]);
  };
  size_t ifd = u32(4);
  if (ifd < 8 || ifd + 2 > len) return fail("TIFF directory outside the file");
  uint32_t count = u16(ifd);
  uint32_t width = 0, height = 0, compression = 1, spp = 1, planar = 1, rowsPerStrip = 0;
  uint32_t bits = 8, extraAssociated = 0;
  std::vector<uint32_t> stripOffsets;
  // Value(s) of an entry: SHORT (3) or LONG (4), inline when they fit in 4 bytes.
  auto values = [&](size_t entry) {
    std::vector<uint32_t> v;
    uint32_t type = u16(entry + 2), n = u32(entry + 4);
    if (n > 65536) return v;
    size_t sz = type == 3 ? 2 : type == 4 ? 4 : 0;
    if (!sz) return v;
    // Two SHORTs take 4 bytes and sit in the entry itself; three take 6, so the field holds their
    // file offset instead.
    size_t off = n * sz <= 4 ? entry + 8 : u32(entry + 8);
    if (off + n * sz > len) return v;
    for (uint32_t i = 0; i < n; ++i) v.push_back(sz == 2 ? u16(off + i * 2) : u32(off + i * 4));
    return v;
  };
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = ifd + 2 + size_t(i) * 12;
    if (e + 12 > len) return fail("TIFF directory cut short");
    uint32_t tag = u16(e);
    std::vector<uint32_t> v = values(e);
    uint32_t first = v.empty() ? 0 : v[0];
    switch (tag) {
      case 256: width = first; break;
      case 257: height = first; break;
      // One sample of another depth is enough to refuse the file: 8, 8, 16 leaves bits at 16.
      case 258: bits = first; for (uint32_t b : v) if (b != 8) bits = b; break;
      case 259: compression = first; break;
      case 273: stripOffsets = v; break;
      case 277: spp = first; break;
      case 278: rowsPerStrip = first; break;
      case 284: planar = first; break;
      case 338: extraAssociated = first == 1; break;
      default: break;
    }
  }
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide)
    return fail("TIFF size out of range");
  if (compression != 1 || bits != 8 || spp < 1 || spp > 4 || planar != 1 || stripOffsets.empty())
    return fail("TIFF form not supported (only uncompressed 8-bit chunky)");
  // A missing or oversized value means one strip holds the whole image.
  if (rowsPerStrip == 0 || rowsPerStrip > height) rowsPerStrip = height;
  const size_t rowBytes = size_t(width) * spp;
  // Every row must lie inside the file before the pixels are reserved.
  uint32_t rows = 0;
  for (size_t s = 0; s < stripOffsets.size() && rows < height; ++s) {
    // The last strip may be short: 100 rows at 30 per strip count as 30, 30, 30 and 10.
    const uint32_t n = std::min(rowsPerStrip, height - rows);
    // The offset is compared with len first, so the subtraction can't wrap.
    if (stripOffsets[s] > len || size_t(n) * rowBytes > len - stripOffsets[s])
      return fail("TIFF strip data outside the file");
    rows += n;
  }
  if (rows < height) return fail("TIFF has fewer strips than rows");
  out.width = int(width);
  out.height = int(height);
  out.rgba.assign(size_t(width) * height * 4, 0);
  uint32_t y = 0;
  for (size_t s = 0; s < stripOffsets.size() && y < height; ++s) {
    const size_t off = stripOffsets[s];
    for (uint32_t r = 0; r < rowsPerStrip && y < height; ++r, ++y) {
      const unsigned char* row = data + off + size_t(r) * rowBytes;
      for (uint32_t x = 0; x < width; ++x) {
        const unsigned char* p = row + size_t(x) * spp;
        uint8_t* d = out.rgba.data() + (size_t(y) * width + x) * 4;
        if (spp <= 2) { d[0] = d[1] = d[2] = p[0]; d[3] = spp == 2 ? p[1] : 255; }
        else { d[0] = p[0]; d[1] = p[1]; d[2] = p[2]; d[3] = spp == 4 ? p[3] : 255; }
        if (extraAssociated && d[3] && d[3] < 255) {   // stored premultiplied: undo it
          // A stored 64 at alpha 128 becomes 64 * 255 / 128 = 127; the cap catches a colour larger
          // than its alpha. Alpha 0 is left out above, as it would divide by zero.
          for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::min(255, d[c] * 255 / d[3]));
        }
      }
    }
  }
  return true;
}

}  // namespace eng::detail
