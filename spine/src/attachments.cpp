// Region and mesh attachments: corner offsets, texture coordinates and world vertices.
#include <cmath>

#include "spine/atlas.h"
#include "spine/skeleton.h"
#include "spine/skeleton_data.h"

namespace spine {

namespace {

// Places atlas regions on region and mesh attachments and turns them into world vertices.
// setRegion() copies the region's numbers and then derives the texture coordinates, and for a
// region attachment also the four corners in bone space. That work is done once per region change,
// so computeWorldVertices() only has to apply bone matrices each time. The copy is a snapshot: the
// atlas region needs its texture and coordinates before setRegion() runs.
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;

// A point of the upright packed image (fx right, fy down, both 0..1) on the page.
void pageUV(float fx, float fy, int degrees, float u, float v, float u2, float v2, float& ou, float& ov) {
  // Example for 90 degrees with u 0..0.5 and v 0..0.25: the image's top-left (0, 0) lands on (0,
  // 0.25) and its top-right (1, 0) on (0, 0).
  switch (degrees) {
    case 90:   // stored turned counter-clockwise: the image's top edge runs up the left side
      ou = u + fy * (u2 - u);
      ov = v2 - fx * (v2 - v);
      break;
    case 180:
      ou = u2 - fx * (u2 - u);
      ov = v2 - fy * (v2 - v);
      break;
    case 270:
      ou = u2 - fy * (u2 - u);
      ov = v + fx * (v2 - v);
      break;
    default:
      ou = u + fx * (u2 - u);
      ov = v + fy * (v2 - v);
      break;
  }
}

}  // namespace

void TextureRegion::copyRegion(const AtlasRegion& r) {
  texture = r.page ? r.page->texture : nullptr;
  regionU = r.u;
  regionV = r.v;
  regionU2 = r.u2;
  regionV2 = r.v2;
  regionDegrees = r.degrees;
  regionWidth = float(r.width);
  regionHeight = float(r.height);
  regionOriginalWidth = float(r.originalWidth);
  regionOriginalHeight = float(r.originalHeight);
  regionOffsetX = float(r.offsetX);
  regionOffsetY = float(r.offsetY);
}

void RegionAttachment::setRegion(const AtlasRegion& r) {
  copyRegion(r);
  updateOffset();
}

void RegionAttachment::updateOffset() {
  // Missing sizes fall back step by step, so an attachment without region data spans its full
  // width and height.
  const float ow = regionOriginalWidth > 0 ? regionOriginalWidth : width;
  const float oh = regionOriginalHeight > 0 ? regionOriginalHeight : height;
  const float pw = regionWidth > 0 ? regionWidth : ow;
  const float ph = regionHeight > 0 ? regionHeight : oh;
  const float sx = ow > 0 ? width / ow * scaleX : scaleX;
  const float sy = oh > 0 ? height / oh * scaleY : scaleY;
  // The packed rectangle sits inside the original image, with its offset counted from the bottom
  // left. For width 100, scaleX 1, original width 200, packed width 150 and offset 20, sx is 0.5,
  // left is -50 + 10 = -40 and right is -40 + 75 = 35.
  const float left = -width / 2 * scaleX + regionOffsetX * sx;
  const float bottom = -height / 2 * scaleY + regionOffsetY * sy;
  const float right = left + pw * sx;
  const float top = bottom + ph * sy;
  const float cs = std::cos(rotation * kDegRad), sn = std::sin(rotation * kDegRad);
  const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
  for (int i = 0; i < 4; ++i) {
    const float px = corners[2 * i], py = corners[2 * i + 1];
    // The corners are already scaled; they are rotated first and moved by x, y last, so the move
    // itself isn't rotated.
    offset[2 * i] = px * cs - py * sn + x;
    offset[2 * i + 1] = px * sn + py * cs + y;
  }
  // Corners bottom-left, top-left, top-right, bottom-right of the upright image.
  const float fx[4] = {0, 0, 1, 1}, fy[4] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i)
    pageUV(fx[i], fy[i], regionDegrees, regionU, regionV, regionU2, regionV2, uvs[2 * i], uvs[2 * i + 1]);
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float out[8]) const {
  for (int i = 0; i < 4; ++i) {
    const float ox = offset[2 * i], oy = offset[2 * i + 1];
    out[2 * i] = bone.a * ox + bone.b * oy + bone.worldX;
    out[2 * i + 1] = bone.c * ox + bone.d * oy + bone.worldY;
  }
}

void MeshAttachment::setRegion(const AtlasRegion& r) {
  copyRegion(r);
  updateUVs();
}

void MeshAttachment::updateUVs() {
  uvs.resize(regionUVs.size());
  const float W = regionOriginalWidth, H = regionOriginalHeight;
  const float w = regionWidth, h = regionHeight;
  const bool trimmed = W > 0 && H > 0 && w > 0 && h > 0;
  for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
    float fx = regionUVs[i], fy = regionUVs[i + 1];
    if (trimmed) {   // from the original image into the packed rectangle
      // Mesh coordinates count down from the top but regionOffsetY counts up from the bottom, so
      // the strip trimmed off the top has to be derived.
      const float topStrip = H - regionOffsetY - h;
      fx = (fx * W - regionOffsetX) / w;
      fy = (fy * H - topStrip) / h;
    }
    pageUV(fx, fy, regionDegrees, regionU, regionV, regionU2, regionV2, uvs[i], uvs[i + 1]);
  }
}

void MeshAttachment::computeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const {
  const std::vector<float>& deform = slot.deform;
  if (bones.empty()) {
    const Bone& bone = slot.getBone();
    // Without weights the deform holds complete positions that replace the vertices. One of
    // another size doesn't fit this mesh and is ignored.
    const bool useDeform = deform.size() == vertices.size();
    const float* src = useDeform ? deform.data() : vertices.data();
    for (int v = 0; v < vertexCount; ++v) {
      const float vx = src[2 * v], vy = src[2 * v + 1];
      out[2 * v] = bone.a * vx + bone.b * vy + bone.worldX;
      out[2 * v + 1] = bone.c * vx + bone.d * vy + bone.worldY;
    }
    return;
  }
  const std::vector<Bone>& sb = skeleton.getBones();
  // With weights the deform holds x, y offsets for each bone influence, against x, y, weight in
  // vertices: 9 floats there match 6 here.
  const bool useDeform = deform.size() == vertices.size() / 3 * 2;
  size_t bi = 0, vi = 0, fi = 0;
  for (int v = 0; v < vertexCount; ++v) {
    // bones lists a count and then that many bone indices per vertex. With {2, 0, 1, 1, 0} the
    // first vertex blends bones 0 and 1 and the second follows bone 0.
    const int count = bones[bi++];
    float wx = 0, wy = 0;
    for (int k = 0; k < count; ++k, vi += 3, fi += 2) {
      const Bone& bone = sb[size_t(bones[bi++])];
      float vx = vertices[vi], vy = vertices[vi + 1];
      const float weight = vertices[vi + 2];
      if (useDeform) {
        vx += deform[fi];
        vy += deform[fi + 1];
      }
      wx += (bone.a * vx + bone.b * vy + bone.worldX) * weight;
      wy += (bone.c * vx + bone.d * vy + bone.worldY) * weight;
    }
    out[2 * v] = wx;
    out[2 * v + 1] = wy;
  }
}

}  // namespace spine
