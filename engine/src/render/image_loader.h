// Private to the render module: decodes picture files on a few worker threads so that a scene
// about to be shown finds its pictures ready. Workers only read and decode (and premultiply);
// the texture cache turns a finished decode into a texture on the game's thread.
#pragma once

#include <memory>
#include <string>

#include "engine/texture.h"

namespace eng::detail {

struct PendingDecode;

class ImageLoader {
 public:
  static ImageLoader& get();
  // Queues the file at `path` (a full path) under `key`; a key already queued is left alone.
  void start(const std::string& key, const std::string& path);
  bool pending(const std::string& key) const;
  // Waits for `key`'s decode and takes it: true with premultiplied pixels, or false with the
  // reason (a missing or damaged file). False and an empty reason when the key was never queued.
  bool take(const std::string& key, DecodedImage& out, std::string& why);
  void cancelAll();   // waits for running decodes and drops every result
  void dropAll();     // drops every queued decode and result without waiting for running ones
  ~ImageLoader();

 private:
  ImageLoader();
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace eng::detail
