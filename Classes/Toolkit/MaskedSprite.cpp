// Picture cutting through a render texture: the mask is copied in as it is (one, zero), then the
// picture is drawn weighted by what the mask left there (destination alpha, zero).
#include "Toolkit/MaskedSprite.h"

#include <cmath>

#include "App/Globals.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/texture.h"

eng::Sprite* maskedSpriteWithSprite(eng::Sprite* image, eng::Sprite* mask, float dx, float dy) {
  if (!image || !mask) {
    eng::log("maskedSpriteWithSprite: %s is missing", image ? "the mask" : "the image");
    return eng::Sprite::create();
  }
  const eng::Vec2 imagePos = image->getPosition(), maskPos = mask->getPosition();
  const eng::BlendFunc imageBlend = image->getBlendFunc(), maskBlend = mask->getBlendFunc();
  const eng::Size is = image->getContentSize(), ms = mask->getContentSize();
  eng::Texture2D* maskTexture = mask->getTexture();
  const bool maskWasAliased = maskTexture && maskTexture->isAliased();

  // The picture is laid on whole points, so a photograph is copied pixel for pixel, not blurred.
  image->setPosition(is.width / 2 - std::round(maskPos.x - ms.width / 2 + dx),
                     is.height / 2 - std::round(maskPos.y - ms.height / 2 - dy));
  mask->setPosition(ms.width / 2, ms.height / 2);

  const int w = int(std::lround(ms.width)), h = int(std::lround(ms.height));
  eng::RenderTexture* target = eng::RenderTexture::create(w, h);
  mask->setBlendFunc(eng::BlendFunc{eng::BF_ONE, eng::BF_ZERO});
  if (maskTexture) maskTexture->setAliasTexParameters();
  image->setBlendFunc(eng::BlendFunc{eng::BF_DST_ALPHA, eng::BF_ZERO});

  target->beginWithClear(0, 0, 0, 0);
  target->visitNode(mask);
  target->visitNode(image);
  target->end();

  eng::Sprite* cut = target->getTexture() ? eng::Sprite::createWithTexture(target->getTexture())
                                          : eng::Sprite::create();
  cut->setFlipY(true);

  // The two sprites stay on screen in their popups: they must draw as before.
  image->setPosition(imagePos);
  mask->setPosition(maskPos);
  image->setBlendFunc(imageBlend);
  mask->setBlendFunc(maskBlend);
  if (maskTexture && !maskWasAliased) maskTexture->setAntiAliasTexParameters();
  cut->setPosition(maskPos);
  return cut;
}

eng::Sprite* photographLayer(eng::Node* layer) {
  const eng::Size win = eng::Director::get().getWinSize();
  eng::RenderTexture* target = eng::RenderTexture::create(int(win.width), int(win.height));
  target->setPosition(win.width / 2, win.height / 2);
  layer->addChild(target);
  target->beginWithClear(0, 0, 0, 0);
  target->visitNode(layer);      // the target leaves itself out
  target->end();
  eng::RefPtr<eng::Image> picture(target->newImage());
  target->removeFromParent();
  eng::Texture2D* texture = picture ? eng::Texture2D::createWithImage(picture.get()) : nullptr;
  eng::Sprite* photo = texture ? eng::Sprite::createWithTexture(texture) : eng::Sprite::create();
  photo->setPosition(POSX * 384, POSY * 512);
  layer->addChild(photo);
  return photo;
}
