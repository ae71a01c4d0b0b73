// Images: decoding by the file's signature (the decoders are in image_png.cpp, image_jpeg.cpp and
// image_tiff.cpp, their colour policy in image_decode.h), pixel access and PNG writing.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "engine/texture.h"
#include "image_decode.h"

namespace eng {

// Holds pictures as tightly packed RGBA8 rows, blank or decoded, with bounds-checked pixel access
// and a PNG writer. A file is read whole, its first bytes pick a decoder, and the decoded buffer
// is moved, not copied, into a new Image. Failures come back as null or false, and a decoder's
// reason travels up as a string until the file loader logs it.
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

// Clears out on entry and again on failure, so a decoder that stops midway leaves no partial
// pixels with the caller. On success error is emptied.
bool decodeImage(const unsigned char* data, size_t len, DecodedImage& out, std::string* error) {
  out = DecodedImage();
  std::string why;
  bool ok = false;
  // Must come first: the signature tests below read up to four bytes. TIFF has two signatures
  // because it allows both byte orders.
  if (!data || len < 4) why = "too short to be a picture";
  else if (len >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) ok = detail::decodePNG(data, len, out, why);
  else if (data[0] == 0xFF && data[1] == 0xD8) ok = detail::decodeJPEG(data, len, out, why);
  else if ((data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42) ||
           (data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0))
    ok = detail::decodeTIFF(data, len, out, why);
  else why = "not a PNG, JPEG or TIFF file";
  if (!ok) out = DecodedImage();
  if (error) *error = ok ? std::string() : why;
  return ok;
}

Image* Image::createFromMemory(const unsigned char* data, size_t len, std::string* error) {
  DecodedImage px;
  if (!decodeImage(data, len, px, error)) return nullptr;
  return createFromDecoded(std::move(px));
}

// Demands exactly four bytes a pixel (24 for a 2 x 3 picture), because pixel access trusts width
// and height alone to stay inside the buffer.
Image* Image::createFromDecoded(DecodedImage&& px) {
  if (px.width <= 0 || px.height <= 0 || px.rgba.size() != size_t(px.width) * size_t(px.height) * 4) return nullptr;
  auto* img = new Image();
  img->w_ = px.width;
  img->h_ = px.height;
  img->px_ = std::move(px.rgba);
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
  std::string why;
  // An empty file gets here with length 0 and is refused as too short.
  Image* img = createFromMemory(bytes.data(), bytes.size(), &why);
  if (!img) log("Image: can't decode '%s': %s", path.c_str(), why.c_str());
  return img;
}

Color4B Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color4B(0, 0, 0, 0);
  // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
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
  // libpng's simplified API needs the struct zeroed, with the version set, before use.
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
    // Alpha is dropped, not blended: a transparent pixel is written with its stored colour.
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
