// Image decoding (PNG, JPEG, uncompressed TIFF) into RGBA8 and PNG writing.
#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "engine/texture.h"

namespace eng {

namespace {

bool decodePNG(const unsigned char* data, size_t len, int& w, int& h, std::vector<uint8_t>& out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, len)) return false;
  img.format = PNG_FORMAT_RGBA;
  if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
    png_image_free(&img);
    return false;
  }
  out.assign(size_t(PNG_IMAGE_SIZE(img)), 0);
  if (!png_image_finish_read(&img, nullptr, out.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  w = int(img.width);
  h = int(img.height);
  return true;
}

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr) {}

bool decodeJPEG(const unsigned char* data, size_t len, int& w, int& h, std::vector<uint8_t>& out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.output_message = jpegSilence;
  // Everything that must survive a longjmp lives outside the protected block.
  std::vector<uint8_t>* dst = &out;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    dst->clear();
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, (unsigned long)len);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width == 0 || cinfo.output_height == 0 || cinfo.output_width > 16384 ||
      cinfo.output_height > 16384) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  w = int(cinfo.output_width);
  h = int(cinfo.output_height);
  dst->assign(size_t(w) * size_t(h) * 4, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = dst->data() + size_t(cinfo.output_scanline) * size_t(w) * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Minimal baseline TIFF: uncompressed, 8 bits per sample, 1-4 samples, chunky, any strips.
// This is what particle editors embed as the default particle texture.
bool decodeTIFF(const unsigned char* data, size_t len, int& w, int& h, std::vector<uint8_t>& out) {
  if (len < 8) return false;
  const bool be = data[0] == 'M';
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
  if (ifd < 8 || ifd + 2 > len) return false;
  uint32_t count = u16(ifd);
  uint32_t width = 0, height = 0, compression = 1, spp = 1, planar = 1, rowsPerStrip = 0;
  uint32_t bits = 8, extraAssociated = 0;
  std::vector<uint32_t> stripOffsets, stripCounts;
  // Value(s) of an entry: SHORT (3) or LONG (4), inline when they fit in 4 bytes.
  auto values = [&](size_t entry) {
    std::vector<uint32_t> v;
    uint32_t type = u16(entry + 2), n = u32(entry + 4);
    if (n > 65536) return v;
    size_t sz = type == 3 ? 2 : type == 4 ? 4 : 0;
    if (!sz) return v;
    size_t off = n * sz <= 4 ? entry + 8 : u32(entry + 8);
    if (off + n * sz > len) return v;
    for (uint32_t i = 0; i < n; ++i) v.push_back(sz == 2 ? u16(off + i * 2) : u32(off + i * 4));
    return v;
  };
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = ifd + 2 + size_t(i) * 12;
    if (e + 12 > len) return false;
    uint32_t tag = u16(e);
    std::vector<uint32_t> v = values(e);
    uint32_t first = v.empty() ? 0 : v[0];
    switch (tag) {
      case 256: width = first; break;
      case 257: height = first; break;
      case 258: bits = first; for (uint32_t b : v) if (b != 8) bits = b; break;
      case 259: compression = first; break;
      case 273: stripOffsets = v; break;
      case 277: spp = first; break;
      case 278: rowsPerStrip = first; break;
      case 279: stripCounts = v; break;
      case 284: planar = first; break;
      case 338: extraAssociated = first == 1; break;
      default: break;
    }
  }
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || compression != 1 ||
      bits != 8 || spp < 1 || spp > 4 || planar != 1 || stripOffsets.empty())
    return false;
  if (rowsPerStrip == 0 || rowsPerStrip > height) rowsPerStrip = height;
  const size_t rowBytes = size_t(width) * spp;
  out.assign(size_t(width) * height * 4, 0);
  uint32_t y = 0;
  for (size_t s = 0; s < stripOffsets.size() && y < height; ++s) {
    size_t off = stripOffsets[s];
    for (uint32_t r = 0; r < rowsPerStrip && y < height; ++r, ++y) {
      size_t src = off + size_t(r) * rowBytes;
      if (src + rowBytes > len) { out.clear(); return false; }
      for (uint32_t x = 0; x < width; ++x) {
        const unsigned char* p = data + src + size_t(x) * spp;
        uint8_t* d = out.data() + (size_t(y) * width + x) * 4;
        if (spp <= 2) { d[0] = d[1] = d[2] = p[0]; d[3] = spp == 2 ? p[1] : 255; }
        else { d[0] = p[0]; d[1] = p[1]; d[2] = p[2]; d[3] = spp == 4 ? p[3] : 255; }
        if (extraAssociated && d[3] && d[3] < 255) {   // stored premultiplied: undo it
          for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::min(255, d[c] * 255 / d[3]));
        }
      }
    }
  }
  if (y < height) { out.clear(); return false; }
  w = int(width);
  h = int(height);
  return true;
}

}  // namespace

Image* Image::create(int w, int h) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    log("Image: bad size %d x %d", w, h);
    return nullptr;
  }
  auto* img = new Image();
  img->w_ = w;
  img->h_ = h;
  img->px_.assign(size_t(w) * size_t(h) * 4, 0);
  img->autorelease();
  return img;
}

Image* Image::createFromMemory(const unsigned char* data, size_t len) {
  if (!data || len < 4) return nullptr;
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  bool ok = false;
  if (len >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) ok = decodePNG(data, len, w, h, px);
  else if (data[0] == 0xFF && data[1] == 0xD8) ok = decodeJPEG(data, len, w, h, px);
  else if ((data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42) ||
           (data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0))
    ok = decodeTIFF(data, len, w, h, px);
  if (!ok) return nullptr;
  auto* img = new Image();
  img->w_ = w;
  img->h_ = h;
  img->px_ = std::move(px);
  img->autorelease();
  return img;
}

Image* Image::createFromFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  } else {
    log("Image: can't open '%s'", path.c_str());
    return nullptr;
  }
  Image* img = createFromMemory(bytes.data(), bytes.size());
  if (!img) log("Image: can't decode '%s'", path.c_str());
  return img;
}

Color4B Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color4B(0, 0, 0, 0);
  const uint8_t* p = px_.data() + (size_t(y) * w_ + x) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  uint8_t* p = px_.data() + (size_t(y) * w_ + x) * 4;
  p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
}

bool Image::savePNG(const std::string& path, bool withAlpha) const {
  if (w_ <= 0 || h_ <= 0) {
    log("Image: nothing to save to '%s'", path.c_str());
    return false;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = unsigned(w_);
  img.height = unsigned(h_);
  std::vector<uint8_t> rgb;
  const void* src = px_.data();
  if (withAlpha) {
    img.format = PNG_FORMAT_RGBA;
  } else {
    img.format = PNG_FORMAT_RGB;
    rgb.resize(size_t(w_) * h_ * 3);
    for (size_t i = 0, n = size_t(w_) * h_; i < n; ++i) std::memcpy(&rgb[i * 3], &px_[i * 4], 3);
    src = rgb.data();
  }
  if (!png_image_write_to_file(&img, path.c_str(), 0, src, 0, nullptr)) {
    log("Image: can't write '%s': %s", path.c_str(), img.message);
    return false;
  }
  return true;
}

}  // namespace eng
