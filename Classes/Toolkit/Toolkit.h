// Node factories (sprites, background, labels, skeletons, particles, each made, scaled to the
// design canvas, placed and attached in one call), the tap sound and the canned press effects.
#pragma once

#include <string>

#include "engine/base.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particle.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace spine {
class SkeletonAnimation;
}

// ---- node factories (the parent must not be null; it owns what they return) --------------------
// Sprites made directly on a layer get the canvas scale (POSX, POSY); on any other parent they
// keep scale 1 and inherit their parent's.
eng::Sprite* createSprite(eng::Node* parent, const std::string& fileName, float x, float y);
eng::Sprite* createSprite(eng::Node* parent, const std::string& fileName, float x, float y, int z);
eng::Sprite* createSprite(eng::Node* parent, const std::string& fileName, const eng::Vec2& point);
eng::Sprite* createSprite(eng::Node* parent, const std::string& fileName, const eng::Vec2& point, int z);
eng::Sprite* createSprite(eng::Node* parent, eng::Texture2D* texture, float x, float y, int z);

// Full-screen picture at the canvas centre, scaled by (POSX, POSY) whatever the parent.
// The third argument is not used.
eng::Sprite* createBackground(eng::Node* parent, const std::string& fileName,
                              const std::string& ignoredName);

// TrueType label, anchor (0.5, 0.7), scaled by (POSX, POSY), z-order 1 unless given.
eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& fontName,
                        float x, float y, float fontSize, const eng::Color3B& colour);
eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& fontName,
                        float x, float y, float fontSize, const eng::Color3B& colour, int tag);
eng::Label* createLabel(eng::Node* parent, const std::string& text, const std::string& fontName,
                        float x, float y, float fontSize, const eng::Color3B& colour, int tag, int z);

// Shrinking a label to fit a width: a label no wider than `width` keeps its font size, a wider one
// takes the integer part of fontSize * width / renderedWidth. A label that renders nothing (no
// font) is left as it is.
void ShrinkLabelToFit(eng::Label* label, float width);

// Skeleton character loaded at scale 1, then given the two scales, time scale 1 and the point.
spine::SkeletonAnimation* createSkeletonAnimation(eng::Node* parent, const std::string& jsonFile,
                                                  const std::string& atlasFile, float scaleX,
                                                  float scaleY, const eng::Vec2& point, int z);

// Particle system at the point, added with z, emitting at once unless startStopped (the caller
// starts it later with resetSystem), and removed when finished if autoRemove.
eng::ParticleSystem* AddParticle(eng::Node* parent, const std::string& plistFile,
                                 const eng::Vec2& point, bool startStopped, bool autoRemove, int z);

// A numbered file name: the pattern with its one %d filled in ("Home_%d.mp3", 2 -> "Home_2.mp3").
std::string numberedName(const char* pattern, int n);

// Length in seconds of the skeleton's animation of that exact name; 0 if it has none.
float GetAnimationDuration(spine::SkeletonAnimation* skeleton, const std::string& animationName);

// ---- sounds and effects --------------------------------------------------------------------------
void TapSound();                                     // "Tap button.mp3" once
// Pop to 1.1x the canvas scale and back, eased back-out; ends at the canvas scale.
void TapEffect(eng::Node* node);
// Endless pulse 0.1 below the current scale and back.
void ScaleInOutEffect(eng::Node* node);
// One pop 0.1 above the current scale and back to it.
void ScaleInOutEffectOnce(eng::Node* node);
// Stops every action on the node and sets its resting scale.
void stopScaleEffect(eng::Node* node, float scaleX, float scaleY);
// After the delay, an eased back-out move to the target in 1 s.
void MoveToPositionEffect(eng::Node* node, const eng::Vec2& target, float delay);

// Press feedback on a tapped button or object: when the node runs no more than `allowed`
// actions, shrink by 0.2 of the canvas scale in 0.2 s and back in 0.2 s; otherwise nothing.
void PressFeedback(eng::Node* node, unsigned allowed);
