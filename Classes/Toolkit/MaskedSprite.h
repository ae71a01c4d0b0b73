// Picture cutting: a new sprite showing a picture cut to the alpha of a mask sprite (drawn through
// a render texture of the mask's size), and the photograph of a popup it is cut from, as the
// crown, painting and gift box popups need.
#pragma once

namespace eng {
class Node;
class Sprite;
}

// Cuts `image` to the shape of `mask`: the result is the mask's content size, shows the image's
// colours wherever the mask is opaque (weighted by its alpha) and is transparent elsewhere. Both
// sprites are meant to share one parent; the image is laid under the mask as it sits there,
// shifted by (dx, -dy). The result is placed at the mask's position and not added to any parent.
// Both sprites come back as they were (position, blend function, sampling). Null arguments give
// an empty sprite and one log line.
eng::Sprite* maskedSpriteWithSprite(eng::Sprite* image, eng::Sprite* mask, float dx, float dy);

// Photographs the layer as it draws (its own transform, a window-size picture with a clear
// background) into a new sprite added to the layer at the window centre, ready to be cut; the
// caller removes it when done. Without GL the photograph is transparent.
eng::Sprite* photographLayer(eng::Node* layer);
