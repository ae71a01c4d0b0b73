// JPEG decoding with libjpeg: grey, RGB / YCbCr and CMYK / YCCK files into RGBA8. Data that is
// missing or corrupt (libjpeg only warns and fills in grey) is an error here.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "image_decode.h"

namespace eng::detail {
namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  bool pixelsDone = false;   // every row read: a missing end marker no longer matters
  char why[JMSG_LENGTH_MAX] = {};
};

void jpegFail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->why);
  longjmp(err->jump, 1);
}

// Warnings that mean pixels were lost; the rest (stray bytes between markers, odd JFIF
// versions) leave the picture whole.
bool losesData(int code) {
  return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
         code == JWRN_HUFF_BAD_CODE || code == JWRN_ARITH_BAD_CODE;
}

void jpegMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  if (level < 0 && losesData(cinfo->err->msg_code) && !err->pixelsDone) jpegFail(cinfo);
}

void jpegSilence(j_common_ptr) {}

// Huffman-coded data spends at least one bit on every 8 x 8 block of every component (its DC
// code), so a file of n bytes holds at most 8n blocks. Arithmetic coding may spend almost nothing
// on a flat block (a flat 8192 x 8192 picture takes 215 bytes) and may legally end its data early
// (the rest decodes as zeros), so nothing bounds it: such a file may always be as large as
// 2048 x 2048 in full colour, and beyond that is held to the same 8 blocks a byte.
constexpr uint64_t kBlocksPerByte = 8;
constexpr uint64_t kArithmeticFreeBlocks = 3 * (2048 / 8) * (2048 / 8);

uint64_t blockCount(const jpeg_decompress_struct& c) {
  int maxH = 1, maxV = 1;
  for (int i = 0; i < c.num_components; ++i) {
    maxH = std::max(maxH, c.comp_info[i].h_samp_factor);
    maxV = std::max(maxV, c.comp_info[i].v_samp_factor);
  }
  uint64_t blocks = 0;
  for (int i = 0; i < c.num_components; ++i) {
    const uint64_t cw = (uint64_t(c.image_width) * c.comp_info[i].h_samp_factor + maxH - 1) / maxH;
    const uint64_t ch = (uint64_t(c.image_height) * c.comp_info[i].v_samp_factor + maxV - 1) / maxV;
    blocks += ((cw + 7) / 8) * ((ch + 7) / 8);
  }
  return blocks;
}

}  // namespace

bool decodeJPEG(const unsigned char* data, size_t len, DecodedImage& out, std::string& why) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  std::vector<uint8_t> row;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegMessage;
  err.mgr.output_message = jpegSilence;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (err.pixelsDone) return true;   // trouble after the last row leaves the picture whole
    out = DecodedImage();
    why = err.why[0] ? err.why : "damaged JPEG";
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, (unsigned long)len);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxImageSide ||
      cinfo.image_height > kMaxImageSide) {
    std::snprintf(err.why, sizeof err.why, "JPEG size %u x %u is out of range", cinfo.image_width,
                  cinfo.image_height);
    longjmp(err.jump, 1);
  }
  const uint64_t blockLimit = cinfo.arith_code ? std::max(uint64_t(len) * kBlocksPerByte, kArithmeticFreeBlocks)
                                              : uint64_t(len) * kBlocksPerByte;
  if (blockCount(cinfo) > blockLimit) {
    std::snprintf(err.why, sizeof err.why, "JPEG claims %u x %u pixels, more than its data holds",
                  cinfo.image_width, cinfo.image_height);
    longjmp(err.jump, 1);
  }
  bool cmyk = false;
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr: cinfo.out_color_space = JCS_EXT_RGBA; break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      std::snprintf(err.why, sizeof err.why, "JPEG colour space %d is not supported", int(cinfo.jpeg_color_space));
      longjmp(err.jump, 1);
  }
  jpeg_start_decompress(&cinfo);
  const size_t w = cinfo.output_width, h = cinfo.output_height;
  if (cinfo.output_components != 4 || w != cinfo.image_width || h != cinfo.image_height) {
    std::snprintf(err.why, sizeof err.why, "unexpected JPEG output layout");
    longjmp(err.jump, 1);
  }
  out.width = int(w);
  out.height = int(h);
  out.rgba.clear();
  row.resize(w * 4);
  // The buffer grows with the rows really decoded, so a file cut short costs what it holds.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW r = row.data();
    if (jpeg_read_scanlines(&cinfo, &r, 1) != 1) {
      std::snprintf(err.why, sizeof err.why, "JPEG data ends early");
      longjmp(err.jump, 1);
    }
    if (cmyk) {
      // Stored inverted (Adobe): each value is 255 - ink, so red = (255 - C)(255 - K) = c * k.
      for (size_t x = 0; x < w; ++x) {
        uint8_t* p = row.data() + x * 4;
        const unsigned k = p[3];
        p[0] = uint8_t((p[0] * k + 127) / 255);
        p[1] = uint8_t((p[1] * k + 127) / 255);
        p[2] = uint8_t((p[2] * k + 127) / 255);
        p[3] = 255;
      }
    }
    out.rgba.insert(out.rgba.end(), row.begin(), row.end());
  }
  err.pixelsDone = true;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace eng::detail
