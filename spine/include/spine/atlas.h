// Texture atlas: reads the text .atlas format (pages of packed regions, old and compact layouts).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng { class Ref; }

namespace spine {

enum class AtlasFilter { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest,
                         MipMapNearestLinear, MipMapLinearLinear };
enum class AtlasWrap { ClampToEdge, Repeat };

struct AtlasPage {
  std::string name;            // image file, relative to the atlas file's directory
  int width = 0, height = 0;   // "size"; 0 when absent (then the loaded texture's size is used)
  std::string format = "RGBA8888";
  AtlasFilter minFilter = AtlasFilter::Nearest, magFilter = AtlasFilter::Nearest;
  AtlasWrap wrapU = AtlasWrap::ClampToEdge, wrapV = AtlasWrap::ClampToEdge;
  bool pma = false;
  // The page's texture (an eng::Texture2D), retained by the page; null when the image is missing.
  eng::Ref* texture = nullptr;

  AtlasPage() = default;
  AtlasPage(const AtlasPage&) = delete;
  AtlasPage& operator=(const AtlasPage&) = delete;
  ~AtlasPage();
  void setTexture(eng::Ref* t);  // retains t, releases the old one
};

struct AtlasRegion {
  AtlasPage* page = nullptr;
  std::string name;
  int x = 0, y = 0;             // top-left pixel on the page (y counts rows down)
  int width = 0, height = 0;    // packed size, upright orientation
  int originalWidth = 0, originalHeight = 0;
  int offsetX = 0, offsetY = 0; // whitespace stripped from the left and the bottom
  int degrees = 0;              // 0, 90, 180 or 270 (stored rotated counter-clockwise)
  int index = -1;
  std::vector<int> splits, pads;
  // Page-space texture rectangle (v = 0 at the image's top row), filled from the page size.
  float u = 0, v = 0, u2 = 0, v2 = 0;
  bool rotate() const { return degrees == 90 || degrees == 270; }
  void updateUVs();  // recomputes u, v, u2, v2 from x, y, the footprint and the page size
};

class Atlas {
 public:
  // Turns a page into a texture (the page retains what it returns; null = no image). It may fill
  // in the page size when the file gives none.
  using TextureLoader = std::function<eng::Ref*(AtlasPage& page, const std::string& imagePath)>;

  // Parses atlas text. dir is prepended to page names for the loader ("" = none). On a syntax
  // error: one log line (naming source) and null.
  static std::unique_ptr<Atlas> parse(const std::string& text, const std::string& dir,
                                      const TextureLoader& loader = {}, const std::string& source = "");
  // Reads a file from a plain path (page images relative to its directory).
  static std::unique_ptr<Atlas> fromFile(const std::string& path, const TextureLoader& loader = {});

  // The region of that name; with index >= 0 the frame of that sequence index.
  AtlasRegion* findRegion(const std::string& name, int index = -1) const;
  // Every frame of a sequence, sorted by index.
  std::vector<AtlasRegion*> findRegions(const std::string& name) const;

  const std::vector<std::unique_ptr<AtlasPage>>& pages() const { return pages_; }
  const std::vector<std::unique_ptr<AtlasRegion>>& regions() const { return regions_; }
  AtlasPage* addPage(std::unique_ptr<AtlasPage> page);
  AtlasRegion* addRegion(std::unique_ptr<AtlasRegion> region);

 private:
  std::vector<std::unique_ptr<AtlasPage>> pages_;
  std::vector<std::unique_ptr<AtlasRegion>> regions_;
};

}  // namespace spine
