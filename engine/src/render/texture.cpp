// Textures (premultiplied CPU copy, uploaded to GL on first draw) and the texture cache.
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "gl_internal.h"
#include "image_loader.h"

namespace eng {

namespace gl {
namespace {
std::atomic<bool> g_context{false};
std::mutex g_trackedMutex;
std::set<Texture2D*>& tracked() {
  static std::set<Texture2D*> s;
  return s;
}
}  // namespace
bool hasContext() { return g_context.load(); }
void setHasContext(bool on) { g_context.store(on); }
void trackTexture(Texture2D* t) {
  std::lock_guard<std::mutex> lock(g_trackedMutex);
  tracked().insert(t);
}
void untrackTexture(Texture2D* t) {
  std::lock_guard<std::mutex> lock(g_trackedMutex);
  tracked().erase(t);
}
void releaseAllTextures() {
  std::set<Texture2D*> copy;
  {
    std::lock_guard<std::mutex> lock(g_trackedMutex);
    copy = tracked();
  }
  for (Texture2D* t : copy) t->releaseGL();
  std::lock_guard<std::mutex> lock(g_trackedMutex);
  tracked().clear();
}
}  // namespace gl

void premultiplyAlpha(uint8_t* rgba, size_t bytes) {
  for (size_t i = 0; i + 3 < bytes; i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 255) continue;
    rgba[i + 0] = uint8_t((rgba[i + 0] * a + 127) / 255);
    rgba[i + 1] = uint8_t((rgba[i + 1] * a + 127) / 255);
    rgba[i + 2] = uint8_t((rgba[i + 2] * a + 127) / 255);
  }
}

Texture2D* Texture2D::createWithImage(Image* image, const std::string& key) {
  if (!image || image->width() <= 0 || image->height() <= 0) {
    log("Texture2D: no image for '%s'", key.c_str());
    return nullptr;
  }
  // The caller keeps its straight-alpha image; the texture premultiplies its own copy.
  Image* copy = Image::create(image->width(), image->height());
  if (!copy) return nullptr;
  copy->pixels() = image->pixels();
  premultiplyAlpha(copy->pixels().data(), copy->pixels().size());
  return adoptPremultiplied(copy, key);
}

Texture2D* Texture2D::adoptPremultiplied(Image* image, const std::string& key) {
  if (!image || image->width() <= 0 || image->height() <= 0) {
    log("Texture2D: no image for '%s'", key.c_str());
    return nullptr;
  }
  auto* t = new Texture2D();
  t->w_ = image->width();
  t->h_ = image->height();
  t->key_ = key;
  t->image_ = RefPtr<Image>(image);
  t->autorelease();
  return t;
}

Texture2D* Texture2D::createEmpty(int w, int h) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    log("Texture2D: bad size %d x %d", w, h);
    return nullptr;
  }
  auto* t = new Texture2D();
  t->w_ = w;
  t->h_ = h;
  t->autorelease();
  return t;
}

// GL names are made and deleted on the GL thread (which may be this one).
static void deleteName(unsigned name) {
  if (!name || !gl::hasContext()) return;
  gl::run([name] {
    GLuint n = name;
    glDeleteTextures(1, &n);
  });
}

Texture2D::~Texture2D() {
  if (ownsGL_) deleteName(gl_);
  gl::untrackTexture(this);
}

// The renderer applies the sampling with each batch, on the GL thread.
void Texture2D::setAliasTexParameters() { aliased_ = true; }
void Texture2D::setAntiAliasTexParameters() { aliased_ = false; }

unsigned Texture2D::glName() {
  if (gl_ || !gl::hasContext() || w_ <= 0 || h_ <= 0) return gl_;
  if (gl::offThread()) {
    gl::runSync([this] { glName(); });
    return gl_;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  if (!name) return 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLint f = GL_LINEAR;   // each batch sets the sampling it wants
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w_, h_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image_ ? image_->pixels().data() : nullptr);
  gl_ = name;
  ownsGL_ = true;
  gl::trackTexture(this);
  return gl_;
}

void Texture2D::setGLName(unsigned name, int w, int h) {
  if (ownsGL_ && gl_ != name) deleteName(gl_);
  gl_ = name;
  w_ = w;
  h_ = h;
  ownsGL_ = false;
  if (name) gl::trackTexture(this);
}

void Texture2D::releaseGL() {
  if (ownsGL_) deleteName(gl_);
  gl_ = 0;
  gl::untrackTexture(this);
}

// ---- cache ------------------------------------------------------------------------------------

namespace {
std::map<std::string, Texture2D*>& cacheMap() {
  static std::map<std::string, Texture2D*> m;
  return m;
}
}  // namespace

TextureCache& TextureCache::get() {
  static TextureCache c;
  static bool hooked = [] {
    // Pictures nothing shows any more go when a scene is replaced; a reset empties the cache.
    Director::get().setSceneReplacedHook([] { TextureCache::get().removeUnusedTextures(); });
    Director::get().addResetHook([] { TextureCache::get().removeAll(); });
    return true;
  }();
  (void)hooked;
  return c;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
  if (fileName.empty()) {
    log("TextureCache: empty image name");
    return nullptr;
  }
  auto& m = cacheMap();
  auto it = m.find(fileName);
  if (it != m.end()) return it->second;
  auto& loader = detail::ImageLoader::get();
  if (loader.pending(fileName)) {
    // Preloaded: decoded (and premultiplied) on a worker, or being decoded now.
    DecodedImage px;
    std::string why;
    if (!loader.take(fileName, px, why)) {
      log("TextureCache: can't decode image '%s': %s", fileName.c_str(), why.c_str());
      return nullptr;
    }
    Texture2D* t = Texture2D::adoptPremultiplied(Image::createFromDecoded(std::move(px)), fileName);
    if (!t) return nullptr;
    t->retain();
    m[fileName] = t;
    return t;
  }
  std::string path = FileUtils::get().fullPathForFilename(fileName);
  if (path.empty()) {
    log("TextureCache: image '%s' not found", fileName.c_str());
    return nullptr;
  }
  std::vector<unsigned char> bytes = FileUtils::get().getData(path);
  std::string why;
  Image* img = Image::createFromMemory(bytes.data(), bytes.size(), &why);
  if (!img) {
    log("TextureCache: can't decode image '%s': %s", fileName.c_str(), why.c_str());
    return nullptr;
  }
  // Nobody else holds the decoded pixels: premultiplied where they are, no second image.
  premultiplyAlpha(img->pixels().data(), img->pixels().size());
  Texture2D* t = Texture2D::adoptPremultiplied(img, fileName);
  if (!t) return nullptr;
  t->retain();
  m[fileName] = t;
  return t;
}

void TextureCache::preload(const std::vector<std::string>& fileNames) {
  auto& m = cacheMap();
  for (const std::string& name : fileNames) {
    if (name.empty() || m.count(name)) continue;
    // A missing file is left to addImage, which says so when the picture is asked for.
    std::string path = FileUtils::get().fullPathForFilename(name);
    if (!path.empty()) detail::ImageLoader::get().start(name, path);
  }
}

Texture2D* TextureCache::textureForKey(const std::string& fileName) const {
  auto& m = cacheMap();
  auto it = m.find(fileName);
  return it == m.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* t) {
  if (!t) return;
  auto& m = cacheMap();
  for (auto it = m.begin(); it != m.end(); ++it) {
    if (it->second == t) {
      m.erase(it);
      t->release();
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
  auto& m = cacheMap();
  auto it = m.find(fileName);
  if (it == m.end()) return;
  Texture2D* t = it->second;
  m.erase(it);
  t->release();
}

void TextureCache::removeUnusedTextures() {
  // Preloaded pictures the new scene did not ask for while it was built are not kept (nor waited
  // for: this is the frame the new scene starts in).
  detail::ImageLoader::get().dropAll();
  auto& m = cacheMap();
  for (auto it = m.begin(); it != m.end();) {
    if (it->second->refCount() == 1) {
      Texture2D* t = it->second;
      it = m.erase(it);
      t->release();
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAll() {
  detail::ImageLoader::get().cancelAll();
  auto& m = cacheMap();
  std::vector<Texture2D*> old;
  for (auto& [k, t] : m) old.push_back(t);
  m.clear();
  for (Texture2D* t : old) t->release();
}

size_t TextureCache::count() const { return cacheMap().size(); }

}  // namespace eng
