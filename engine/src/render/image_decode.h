// The picture decoders behind Image: PNG, JPEG and the uncompressed TIFF particle editors embed.
// Each is a pure function from bytes to RGBA8 pixels (rows top to bottom, not premultiplied): no
// globals, no log, safe on any thread. A file that is damaged, cut short or claims more pixels
// than its bytes can hold is refused with a short reason before its pixel buffer is reserved.
//
// Colour: every file's samples are taken as sRGB-encoded, as artists' tools show them. Files
// without gAMA / sRGB chunks are sRGB, and a gAMA chunk (or cHRM, iCCP) is ignored whatever its
// value: a stray gamma (1.0 from a linear export, 1/1.8 from old tools) would otherwise wash out
// or darken a sprite the artist saw correctly in the painting program, and the texture pipeline
// uploads sRGB bytes as they are. 16-bit samples become 8 bits as v / 257 (0x8080 -> 128).
// CMYK JPEGs are stored Adobe-inverted by the tools that write them and are converted to RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace eng::detail {

inline constexpr uint32_t kMaxImageSide = 16384;

bool decodePNG(const unsigned char* data, size_t len, DecodedImage& out, std::string& why);
bool decodeJPEG(const unsigned char* data, size_t len, DecodedImage& out, std::string& why);
bool decodeTIFF(const unsigned char* data, size_t len, DecodedImage& out, std::string& why);

}  // namespace eng::detail
