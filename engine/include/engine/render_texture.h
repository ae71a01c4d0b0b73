// Render textures: an off-screen target to draw nodes into (begin with a clear colour, visit
// nodes, end), read back right way up, save as PNG, or show through its sprite.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace eng {

class RenderTexture : public Node {
 public:
  // w x h in design units (one pixel per unit). Without a GL context the texture stays empty,
  // drawing into it does nothing and one log line says so.
  static RenderTexture* create(int w, int h);
  ~RenderTexture() override;
  void begin();                                  // keeps what was drawn before
  void beginWithClear(float r, float g, float b, float a);
  void clear(float r, float g, float b, float a);
  void end();
  // Draws node (its whole subtree, with its current transform relative to the target's origin)
  // into the target; call between begin and end.
  void visitNode(Node* node);
  Sprite* getSprite() const { return sprite_; }  // child sprite showing the texture (flipped)
  Texture2D* getTexture() const { return texture_; }
  Image* newImage() const;                       // right way up; caller releases (autoreleased)
  // Saves into the writable directory (a bare file name) or to a path; RGB drops alpha.
  bool saveToFile(const std::string& name, bool withAlpha = true) const;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity) override;
  // Skips itself while it is being drawn into (a popup photographing itself with its own target).
  void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) override;
 private:
  bool ensureTarget();
  Texture2D* texture_ = nullptr;
  Sprite* sprite_ = nullptr;
  int w_ = 0, h_ = 0;
  bool active_ = false, cleared_ = false;
};

}  // namespace eng
