// Images (decoded RGBA pixels), textures (an image that can be uploaded to GL on demand) and the
// texture cache keyed by file name. Decoding needs no GL: sizes are known headless.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base.h"

namespace eng {

// Decoded pixels of a PNG, JPEG or uncompressed TIFF file: RGBA8, rows top to bottom, not
// premultiplied, samples as sRGB (gamma chunks are ignored).
struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
// Bytes to pixels, touching nothing else (any thread may call it). A damaged, cut-short or
// oversized file gives false, an empty out and the reason in *error; nothing is logged.
bool decodeImage(const unsigned char* data, size_t len, DecodedImage& out, std::string* error = nullptr);

// RGBA8, rows top to bottom, not premultiplied.
class Image : public Ref {
 public:
  static Image* create(int w, int h);                   // transparent
  static Image* createFromDecoded(DecodedImage&& px);   // takes the pixels; null when empty
  static Image* createFromFile(const std::string& path);  // PNG, JPEG or TIFF; null + log line on error
  // Null on a bad file, with the reason in *error (not logged: the caller names the file).
  static Image* createFromMemory(const unsigned char* data, size_t len, std::string* error = nullptr);
  int width() const { return w_; }
  int height() const { return h_; }
  std::vector<uint8_t>& pixels() { return px_; }
  const std::vector<uint8_t>& pixels() const { return px_; }
  Color4B pixel(int x, int y) const;          // (0,0) top left
  void setPixel(int x, int y, Color4B c);
  bool savePNG(const std::string& path, bool withAlpha = true) const;
 private:
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> px_;
};

// Multiplies colour by alpha in place (RGBA8, any thread).
void premultiplyAlpha(uint8_t* rgba, size_t bytes);

class Texture2D : public Ref {
 public:
  static Texture2D* createWithImage(Image* image, const std::string& key = "");
  static Texture2D* createEmpty(int w, int h);       // render-target storage
  // Takes `image` as its CPU copy as it is: its pixels are premultiplied already.
  static Texture2D* adoptPremultiplied(Image* image, const std::string& key = "");
  ~Texture2D() override;
  int getPixelsWide() const { return w_; }
  int getPixelsHigh() const { return h_; }
  Size getContentSize() const { return Size(float(w_), float(h_)); }
  const std::string& getKey() const { return key_; }
  // Nearest sampling (true) or linear (false, the default).
  void setAliasTexParameters();
  void setAntiAliasTexParameters();
  bool isAliased() const { return aliased_; }
  bool hasPremultipliedAlpha() const { return premultiplied_; }
  // The CPU copy (premultiplied), kept until the texture is uploaded; may be null after.
  Image* getImage() const { return image_.get(); }
  // GL name, uploading on first use; 0 without a GL context.
  unsigned glName();
  void setGLName(unsigned name, int w, int h);       // adopt an existing GL texture
  void releaseGL();                                  // GL context lost or ending
 private:
  int w_ = 0, h_ = 0;
  std::string key_;
  RefPtr<Image> image_;
  unsigned gl_ = 0;
  bool aliased_ = false, premultiplied_ = true, ownsGL_ = true;
};

class TextureCache {
 public:
  static TextureCache& get();
  // Looks the name up in the asset search paths; null and one log line when missing or corrupt.
  Texture2D* addImage(const std::string& fileName);
  // Starts decoding these pictures on worker threads; addImage then finds them ready (or waits
  // for the one it asks for). Names already cached are skipped; a reset drops what is pending.
  void preload(const std::vector<std::string>& fileNames);
  Texture2D* textureForKey(const std::string& fileName) const;
  void removeTexture(Texture2D* t);
  void removeTextureForKey(const std::string& fileName);
  void removeUnusedTextures();     // the director calls this after a scene is replaced
  void removeAll();
  size_t count() const;
};

// Asset lookup: the asset directory (--assets) and an override folder searched first.
class FileUtils {
 public:
  static FileUtils& get();
  void setSearchPaths(const std::vector<std::string>& dirs);   // first wins
  const std::vector<std::string>& getSearchPaths() const;
  std::string fullPathForFilename(const std::string& name) const;   // "" if not found

  // Files that come in the player's language (the spoken sentences): `names` are looked up first
  // in the folder that `folder()` names at the time of the lookup (relative to each search path,
  // e.g. "lang/fr"; "" for none), then as above. A name of the set that the folder lacks gives the
  // default file and one log line per folder and name. Names outside the set cost nothing extra.
  void setLanguageFolder(std::function<std::string()> folder, std::set<std::string> names);
  void clearLanguageFolder();
  std::string languageFolder() const;                               // "" when none
  std::string fullPathForLocalizedFilename(const std::string& name) const;   // "" if not found
  bool isFileExist(const std::string& name) const;
  std::vector<unsigned char> getData(const std::string& name) const; // empty if not found
  std::string getString(const std::string& name) const;
  void setWritablePath(const std::string& dir);      // --data-dir; created on demand
  std::string getWritablePath() const;               // ends with '/'
};

}  // namespace eng
