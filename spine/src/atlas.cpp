// Atlas text reader.
#include "spine/atlas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/base.h"
#include "engine/log.h"

namespace spine {

// Reads a text atlas into pages and the regions packed on them. fromFile() loads the text and
// hands it to parse(), which walks the lines with a current page and a current region, so what a
// property means depends on the lines above it. Textures are loaded once the whole text has been
// accepted, and texture coordinates are worked out last because the loader may still fill in a
// page's size. Regions hold plain pointers to pages that the atlas owns, and a page holds one
// reference on its texture until its destructor gives it back.
AtlasPage::~AtlasPage() {
  if (texture) texture->release();
}

void AtlasPage::setTexture(eng::Ref* t) {
  // The new texture is retained before the old one is released, so setting the texture already
  // held can't drop its last reference in between.
  if (t) t->retain();
  if (texture) texture->release();
  texture = t;
}

void AtlasRegion::updateUVs() {
  // Without a usable page size there is nothing to divide by, so the region gets the full 0..1
  // range.
  if (!page || page->width <= 0 || page->height <= 0) {
    u = v = 0;
    u2 = v2 = 1;
    return;
  }
  // A region stored on its side covers height by width on the page. With width 30, height 10 and
  // rotate() true at x 100 on a page 200 wide, u is 0.5 and u2 is (100 + 10) / 200 = 0.55.
  const int fw = rotate() ? height : width;
  const int fh = rotate() ? width : height;
  u = float(x) / float(page->width);
  v = float(y) / float(page->height);
  u2 = float(double(x) + fw) / float(page->width);   // in double: x + fw may pass INT_MAX
  v2 = float(double(y) + fh) / float(page->height);
}

namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> splitValues(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : s) {
    if (ch == ',') {
      out.push_back(trim(cur));
      cur.clear();
    } else {
      cur += ch;
    }
  }
  // The last piece is pushed even when it is empty, so the result has at least one element and
  // parse() can read vals[0] unchecked.
  out.push_back(trim(cur));
  return out;
}

bool toInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' && *end != '.') return false;   // "12.0" is read as 12
  // On overflow strtol returns the largest or smallest long, which this range check also turns
  // away.
  if (v < -(1L << 30) || v > (1L << 30)) return false;
  out = int(v);
  return true;
}

bool ints(const std::vector<std::string>& vals, size_t n, int* out) {
  // Extra values are ignored. After a failure out may be partly overwritten, so callers must not
  // use it.
  if (vals.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (!toInt(vals[i], out[i])) return false;
  return true;
}

AtlasFilter filterFrom(const std::string& s) {
  static const char* names[] = {"Nearest", "Linear", "MipMap", "MipMapNearestNearest",
                                "MipMapLinearNearest", "MipMapNearestLinear", "MipMapLinearLinear"};
  // The position in the table is cast to the enum, so the two must stay in the same order. Unknown
  // names fall back to Linear.
  for (int i = 0; i < 7; ++i)
    if (s == names[i]) return AtlasFilter(i);
  return AtlasFilter::Linear;
}

}  // namespace

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& dir,
                                    const TextureLoader& loader, const std::string& source) {
  auto atlas = std::make_unique<Atlas>();
  std::istringstream in(text);
  std::string raw;
  AtlasPage* page = nullptr;
  AtlasRegion* region = nullptr;
  // True at the start and after a blank line: the next line without a colon then names a page,
  // otherwise a region. A region therefore has a page by the time it is created.
  bool expectPage = true;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    eng::log("spine: atlas \"%s\" line %d: %s", source.empty() ? "(memory)" : source.c_str(), lineNo, why.c_str());
    return std::unique_ptr<Atlas>();
  };
  // The atlas owns its pages through unique_ptr, so these pointers stay good while its vector
  // grows.
  std::vector<AtlasPage*> toLoad;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = trim(raw);
    if (line.empty()) {
      expectPage = true;
      region = nullptr;
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      if (expectPage) {
        auto p = std::make_unique<AtlasPage>();
        p->name = line;
        page = atlas->addPage(std::move(p));
        toLoad.push_back(page);
        region = nullptr;
        expectPage = false;
      } else {
        auto r = std::make_unique<AtlasRegion>();
        r->page = page;
        r->name = line;
        region = atlas->addRegion(std::move(r));
      }
      continue;
    }
    if (!page) return fail("property before the first page");
    // A property right after a blank line still goes to the current page, and the next bare line
    // is then a region of that page.
    expectPage = false;
    const std::string key = trim(line.substr(0, colon));
    const std::vector<std::string> vals = splitValues(line.substr(colon + 1));
    int n[4] = {0, 0, 0, 0};
    if (!region) {   // page property
      if (key == "size") {
        if (!ints(vals, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad page size");
        page->width = n[0];
        page->height = n[1];
      } else if (key == "format") {
        page->format = vals[0];
      } else if (key == "filter") {
        page->minFilter = filterFrom(vals[0]);
        page->magFilter = filterFrom(vals.size() > 1 ? vals[1] : vals[0]);
      } else if (key == "repeat") {
        const std::string& r = vals[0];
        page->wrapU = (r == "x" || r == "xy") ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
        page->wrapV = (r == "y" || r == "xy") ? AtlasWrap::Repeat : AtlasWrap::ClampToEdge;
      } else if (key == "pma") {
        page->pma = vals[0] == "true";
      }   // other page properties (scale, ...) carry nothing we need
      continue;
    }
    if (key == "rotate") {
      const std::string& r = vals[0];
      // The word true stands for 90 degrees. Other angles are refused because pageUV() would treat
      // them as unrotated.
      if (r == "true") region->degrees = 90;
      else if (r == "false") region->degrees = 0;
      else if (toInt(r, n[0]) && (n[0] == 0 || n[0] == 90 || n[0] == 180 || n[0] == 270)) region->degrees = n[0];
      else return fail("unsupported rotation '" + r + "' for region " + region->name);
    } else if (key == "xy") {
      if (!ints(vals, 2, n)) return fail("bad xy");
      region->x = n[0];
      region->y = n[1];
    } else if (key == "size") {
      if (!ints(vals, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad size");
      region->width = n[0];
      region->height = n[1];
    } else if (key == "bounds") {
      if (!ints(vals, 4, n) || n[2] < 0 || n[3] < 0) return fail("bad bounds");
      region->x = n[0];
      region->y = n[1];
      region->width = n[2];
      region->height = n[3];
    } else if (key == "orig") {
      if (!ints(vals, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad orig");
      region->originalWidth = n[0];
      region->originalHeight = n[1];
    } else if (key == "offset") {
      if (!ints(vals, 2, n)) return fail("bad offset");
      region->offsetX = n[0];
      region->offsetY = n[1];
    } else if (key == "offsets") {
      if (!ints(vals, 4, n) || n[2] < 0 || n[3] < 0) return fail("bad offsets");
      region->offsetX = n[0];
      region->offsetY = n[1];
      region->originalWidth = n[2];
      region->originalHeight = n[3];
    } else if (key == "index") {
      if (!ints(vals, 1, n)) return fail("bad index");
      region->index = n[0];
    } else if (key == "split" || key == "pad") {
      if (!ints(vals, 4, n)) return fail("bad " + key);
      (key == "split" ? region->splits : region->pads).assign(n, n + 4);
    }   // custom values are ignored
  }
  // A region whose far edge lies past the largest int can't be addressed on any page.
  std::erase_if(atlas->regions_, [&](const std::unique_ptr<AtlasRegion>& r) {
    const int fw = r->rotate() ? r->height : r->width, fh = r->rotate() ? r->width : r->height;
    // A single value can be 2^30, so the sum can pass INT_MAX and is taken in 64 bits. An x and a
    // width of 1073741824 each give 2147483648, one too many, and the region goes.
    if (int64_t(r->x) + fw <= INT_MAX && int64_t(r->y) + fh <= INT_MAX) return false;
    eng::log("spine: atlas \"%s\": region \"%s\" reaches past %d; dropped",
             source.empty() ? "(memory)" : source.c_str(), r->name.c_str(), INT_MAX);
    return true;
  });
  // Regions without orig/offsets keep their packed size as the original size.
  for (auto& r : atlas->regions_) {
    if (r->originalWidth == 0 && r->originalHeight == 0) {
      r->originalWidth = r->width;
      r->originalHeight = r->height;
    }
  }
  // Loading waits until here so that a text that fails to parse loads no images.
  for (AtlasPage* p : toLoad) {
    if (loader) {
      eng::Ref* tex = loader(*p, dir.empty() ? p->name : dir + "/" + p->name);
      p->setTexture(tex);
    }
  }
  // Must come after the loader, which may have set the size of a page that gave none.
  for (auto& r : atlas->regions_) r->updateUVs();
  return atlas;
}

std::unique_ptr<Atlas> Atlas::fromFile(const std::string& path, const TextureLoader& loader) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    eng::log("spine: cannot open atlas \"%s\"", path.c_str());
    return nullptr;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  // Page images are looked up beside the atlas: "a/b/hero.atlas" gives the directory "a/b", so
  // page "hero.png" is loaded as "a/b/hero.png".
  const size_t slash = path.find_last_of('/');
  return parse(ss.str(), slash == std::string::npos ? "" : path.substr(0, slash), loader, path);
}

AtlasRegion* Atlas::findRegion(const std::string& name, int index) const {
  AtlasRegion* best = nullptr;
  for (auto& r : regions_) {
    if (r->name != name) continue;
    // A non-negative index must match exactly; if no region of that name has it, the result is
    // null.
    if (index >= 0) {
      if (r->index == index) return r.get();
      continue;
    }
    // Without an index: the plain region, else the lowest frame of a sequence.
    if (!best || r->index < best->index) best = r.get();
  }
  return best;
}

std::vector<AtlasRegion*> Atlas::findRegions(const std::string& name) const {
  std::vector<AtlasRegion*> out;
  for (auto& r : regions_)
    if (r->name == name) out.push_back(r.get());
  // Stable, so regions sharing an index stay in file order.
  std::stable_sort(out.begin(), out.end(),
                   [](const AtlasRegion* a, const AtlasRegion* b) { return a->index < b->index; });
  return out;
}

AtlasPage* Atlas::addPage(std::unique_ptr<AtlasPage> page) {
  pages_.push_back(std::move(page));
  return pages_.back().get();
}

AtlasRegion* Atlas::addRegion(std::unique_ptr<AtlasRegion> region) {
  regions_.push_back(std::move(region));
  return regions_.back().get();
}

}  // namespace spine
