// Particle systems from particle property lists: gravity and radius emitters, with variances
// drawn from eng::Random, drawn as one batch of textured quads.
#include "engine/particle.h"

#include <cmath>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/value.h"

namespace eng {

namespace {
// Loads an emitter from a property list, simulates it and draws it. create allocates the pool and
// the settings, initWithFile fills in the settings, and nothing changes them afterwards. Once
// onEnter has scheduled it, update first emits new particles while the system is active, then ages
// and moves the pool; draw turns what is left into textured quads. A failed load still gives an
// object, which loaded_ keeps idle.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr unsigned kMaxPoolSize = 10000;

// Takes the wide type so that a value is tested before it is narrowed to uint32_t: -1 is refused
// here instead of wrapping into a large factor.
bool isBlendFactor(long long v) {
  return v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308);
}

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
}  // namespace

// Settings read once by initWithFile. A spawned value is its base plus its Var times a random
// number from -1 to 1, so an angle of 90 with a variance of 10 gives 80 to 100.
struct ParticleSystem::Config {
  int emitterType = 0;                     // 0 gravity, 1 radius
  float angle = 0, angleVar = 0;
  float life = 1, lifeVar = 0;
  Vec2 sourcePos, sourcePosVar;
  float startSize = 0, startSizeVar = 0, endSize = -1, endSizeVar = 0;
  float rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
  Color4F start, startVar{0, 0, 0, 0}, end, endVar{0, 0, 0, 0};
  Vec2 gravity;
  float speed = 0, speedVar = 0, radialAccel = 0, radialAccelVar = 0, tangAccel = 0, tangAccelVar = 0;
  float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0, rotPerSec = 0, rotPerSecVar = 0;
  float emissionRate = 0;                  // particles per second
  float ySign = 1;                         // -1: authored with y pointing down
};

// One live particle. pos is an offset from the emitter's origin at birth. The delta fields are
// changes per second, worked out once at spawn so that update only has to multiply them by dt.
struct ParticleSystem::Particle {
  Vec2 pos, startPos;
  Color4F color, deltaColor;
  float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0, timeToLive = 0;
  Vec2 dir;
  float radialAccel = 0, tangentialAccel = 0;
  // Used in radius mode only. Both angle and degreesPerSecond hold radians, as update converts
  // them when the particle is born.
  float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

// The result is never null: a file that fails to load gives a system that emits and draws nothing.
// The pool and the settings must exist before initWithFile, which writes through both pointers.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  auto* ps = new ParticleSystem();
  ps->init();
  ps->particles_ = new std::vector<Particle>();
  ps->cfg_ = new Config();
  ps->loaded_ = ps->initWithFile(plistFile);
  if (!ps->loaded_) {
    // initWithFile may have set the pool size before it failed, for instance on an unknown emitter
    // type, so the count is put back to 0.
    ps->maxParticles_ = 0;
    ps->duration_ = 0;
  }
  ps->autorelease();
  return ps;
}

ParticleSystem::~ParticleSystem() {
  delete particles_;
  delete cfg_;
  if (texture_) texture_->release();
}

// Returns false for a missing or empty file, no particles, an unknown emitter type or unknown
// blend factors. A missing texture is only logged, and the system still counts as loaded.
bool ParticleSystem::initWithFile(const std::string& file) {
  file_ = file;
  if (file.empty()) {
    log("ParticleSystem: no file name");
    return false;
  }
  const std::string path = FileUtils::get().fullPathForFilename(file);
  if (path.empty()) {
    log("ParticleSystem: '%s' not found", file.c_str());
    return false;
  }
  ValueMap dict = plist::readDictionary(path);
  if (dict.empty()) {
    log("ParticleSystem: '%s' is not a particle file", file.c_str());
    return false;
  }
  Value root{dict};
  auto num = [&](const char* key, float def = 0) -> float {
    const Value& v = root[key];
    return v.isNull() ? def : v.asFloat();
  };
  auto has = [&](const char* key) { return !root[key].isNull(); };

  const float maxP = num("maxParticles");
  // Written as a negated test so that NaN is refused too, as is a fraction below 1, which would
  // truncate to an empty pool.
  if (!(maxP >= 1)) {
    log("ParticleSystem: '%s' has no particles (maxParticles %g)", file.c_str(), double(maxP));
    return false;
  }
  maxParticles_ = unsigned(std::min<float>(maxP, float(kMaxPoolSize)));
  Config& c = *cfg_;
  c.emitterType = int(std::lround(num("emitterType")));
  if (c.emitterType != 0 && c.emitterType != 1) {
    log("ParticleSystem: '%s' has an unknown emitter type %d", file.c_str(), c.emitterType);
    return false;
  }
  // Blend factors: the two GL constants, or the older additive flag.
  if (has("blendFuncSource") || has("blendFuncDestination")) {
    long long s = std::llround(num("blendFuncSource", float(BF_ONE)));
    long long d = std::llround(num("blendFuncDestination", float(BF_ONE_MINUS_SRC_ALPHA)));
    if (!isBlendFactor(s) || !isBlendFactor(d)) {
      log("ParticleSystem: '%s' has unknown blend factors %lld / %lld", file.c_str(), s, d);
      return false;
    }
    blend_ = BlendFunc{uint32_t(s), uint32_t(d)};
  } else if (has("blendAdditive")) {
    blend_ = root["blendAdditive"].asBool() ? BlendFunc{BF_SRC_ALPHA, BF_ONE}
                                            : BlendFunc{BF_SRC_ALPHA, BF_ONE_MINUS_SRC_ALPHA};
  }

  duration_ = num("duration", -1);
  c.angle = num("angle");
  c.angleVar = num("angleVariance");
  c.life = num("particleLifespan", 1);
  c.lifeVar = num("particleLifespanVariance");
  c.sourcePos = Vec2(num("sourcePositionx"), num("sourcePositiony"));
  c.sourcePosVar = Vec2(std::fabs(num("sourcePositionVariancex")), std::fabs(num("sourcePositionVariancey")));
  c.startSize = num("startParticleSize");
  c.startSizeVar = num("startParticleSizeVariance");
  c.endSize = num("finishParticleSize", -1);
  c.endSizeVar = num("finishParticleSizeVariance");
  c.rotStart = num("rotationStart");
  c.rotStartVar = num("rotationStartVariance");
  c.rotEnd = num("rotationEnd");
  c.rotEndVar = num("rotationEndVariance");
  c.start = Color4F(num("startColorRed"), num("startColorGreen"), num("startColorBlue"), num("startColorAlpha"));
  c.startVar = Color4F(num("startColorVarianceRed"), num("startColorVarianceGreen"), num("startColorVarianceBlue"),
                       num("startColorVarianceAlpha"));
  c.end = Color4F(num("finishColorRed"), num("finishColorGreen"), num("finishColorBlue"), num("finishColorAlpha"));
  c.endVar = Color4F(num("finishColorVarianceRed"), num("finishColorVarianceGreen"), num("finishColorVarianceBlue"),
                     num("finishColorVarianceAlpha"));
  c.gravity = Vec2(num("gravityx"), num("gravityy"));
  c.speed = num("speed");
  c.speedVar = num("speedVariance");
  c.radialAccel = num("radialAcceleration");
  c.radialAccelVar = num("radialAccelVariance");
  c.tangAccel = num("tangentialAcceleration");
  c.tangAccelVar = num("tangentialAccelVariance");
  c.maxRadius = num("maxRadius");
  c.maxRadiusVar = num("maxRadiusVariance");
  c.minRadius = num("minRadius");
  c.minRadiusVar = num("minRadiusVariance");
  c.rotPerSec = num("rotatePerSecond");
  c.rotPerSecVar = num("rotatePerSecondVariance");
  // Only the sign counts: -5 gives -1, while 0 or a missing key gives 1.
  c.ySign = num("yCoordFlipped", 1) < 0 ? -1.0f : 1.0f;
  // No rate in the file: the pool refills once per typical life. A life of 0 takes the variance
  // as the typical life, and both 0 count as one second.
  float typicalLife = c.life > 0 ? c.life : (c.lifeVar > 0 ? c.lifeVar : 1.0f);
  // 100 particles with a life of 2 seconds give 50 births per second.
  c.emissionRate = float(maxParticles_) / typicalLife;
  if (has("positionType")) {
    int pt = int(std::lround(num("positionType")));
    positionType_ = pt == 1 ? PositionType::Relative : pt == 2 ? PositionType::Grouped : PositionType::Free;
  }
  setPosition(c.sourcePos);
  particles_->reserve(maxParticles_);

  // Texture: the named file (next to the plist, then in the asset paths) first, the embedded
  // image when the file is not there.
  const std::string texName = root["textureFileName"].asString();
  if (!texName.empty()) {
    // With no slash in the path, npos + 1 wraps to 0 and dir is empty, so the texture name is then
    // looked up as it stands.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string beside = dir + texName;
    if (texName[0] != '/' && FileUtils::get().isFileExist(beside)) texture_ = TextureCache::get().addImage(beside);
    else if (FileUtils::get().isFileExist(texName)) texture_ = TextureCache::get().addImage(texName);
  }
  if (!texture_) {
    const std::string data = root["textureImageData"].asString();
    if (!data.empty()) {
      std::vector<unsigned char> bytes = inflateMaybe(base64Decode(data));
      std::string why;
      Image* img = Image::createFromMemory(bytes.data(), bytes.size(), &why);
      if (img) texture_ = Texture2D::createWithImage(img, "");
      else log("ParticleSystem: '%s' has an unreadable embedded texture: %s", file.c_str(), why.c_str());
    }
  }
  if (texture_) texture_->retain();
  else log("ParticleSystem: '%s' has no texture; its particles are not drawn", file.c_str());
  return true;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

unsigned ParticleSystem::getParticleCount() const { return particles_ ? unsigned(particles_->size()) : 0; }

// Ends emission only. Particles already born live out their time in update.
void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  if (!loaded_) return;
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_->clear();
}

// Emission comes before ageing, so a new particle is already moved by dt in the update that
// creates it, and one born with no life is removed again before it can be drawn.
void ParticleSystem::update(float dt) {
  if (!loaded_ || dt <= 0) return;
  const Config& c = *cfg_;
  auto rnd = [] { return Random::minus1to1(); };
  if (active_ && c.emissionRate > 0) {
    const float interval = 1.0f / c.emissionRate;
    emitCounter_ += dt;
    // Free particles remember a world point and relative ones the emitter's position in its
    // parent; draw undoes each in its own way. Grouped particles need no origin.
    Vec2 origin = positionType_ == PositionType::Free ? convertToWorldSpace(Vec2(0, 0))
                : positionType_ == PositionType::Relative ? position_ : Vec2(0, 0);
    unsigned budget = maxParticles_;
    // Each birth uses up one interval and the rest is kept for the next update. At 50 per second
    // the interval is 0.02, so a counter of 0.05 gives two births and keeps 0.01.
    while (particles_->size() < maxParticles_ && emitCounter_ > interval && budget--) {
      Particle p;
      p.timeToLive = std::max(0.0f, c.life + c.lifeVar * rnd());
      p.pos = Vec2(c.sourcePosVar.x * rnd(), c.sourcePosVar.y * rnd());
      p.startPos = origin;
      Color4F s(clamp01(c.start.r + c.startVar.r * rnd()), clamp01(c.start.g + c.startVar.g * rnd()),
                clamp01(c.start.b + c.startVar.b * rnd()), clamp01(c.start.a + c.startVar.a * rnd()));
      Color4F e(clamp01(c.end.r + c.endVar.r * rnd()), clamp01(c.end.g + c.endVar.g * rnd()),
                clamp01(c.end.b + c.endVar.b * rnd()), clamp01(c.end.a + c.endVar.a * rnd()));
      // A life of 0 would divide by zero in the rates below.
      const float ttl = p.timeToLive > 0 ? p.timeToLive : 1;
      p.color = s;
      p.deltaColor = Color4F((e.r - s.r) / ttl, (e.g - s.g) / ttl, (e.b - s.b) / ttl, (e.a - s.a) / ttl);
      float ss = std::max(0.0f, c.startSize + c.startSizeVar * rnd());
      p.size = ss;
      if (c.endSize != -1) p.deltaSize = (std::max(0.0f, c.endSize + c.endSizeVar * rnd()) - ss) / ttl;
      float rs = c.rotStart + c.rotStartVar * rnd(), re = c.rotEnd + c.rotEndVar * rnd();
      p.rotation = rs;
      p.deltaRotation = (re - rs) / ttl;
      const float a = (c.angle + c.angleVar * rnd()) * kDegToRad;
      if (c.emitterType == 0) {
        float sp = c.speed + c.speedVar * rnd();
        p.dir = Vec2(std::cos(a) * sp, std::sin(a) * sp);
        p.radialAccel = c.radialAccel + c.radialAccelVar * rnd();
        p.tangentialAccel = c.tangAccel + c.tangAccelVar * rnd();
      } else {
        p.radius = c.maxRadius + c.maxRadiusVar * rnd();
        p.deltaRadius = (c.minRadius + c.minRadiusVar * rnd() - p.radius) / ttl;
        p.angle = a;
        p.degreesPerSecond = (c.rotPerSec + c.rotPerSecVar * rnd()) * kDegToRad;
      }
      particles_->push_back(p);
      emitCounter_ -= interval;
    }
    if (particles_->size() >= maxParticles_) emitCounter_ = 0;   // a full pool does not bank time
    elapsed_ += dt;
    // A negative duration runs until stopSystem is called; a duration of 0 stops at the end of the
    // first emission step.
    if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
  }

  auto& ps = *particles_;
  for (size_t i = 0; i < ps.size();) {
    Particle& p = ps[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // The last particle fills the gap, which avoids shifting the rest. The index stays put
      // because the one moved here has not been aged yet.
      p = ps.back();
      ps.pop_back();
      continue;
    }
    if (c.emitterType == 0) {
      Vec2 radial = (p.pos.x != 0 || p.pos.y != 0) ? p.pos.normalized() : Vec2(0, 0);
      // Must use the unit vector before the next line scales it. For pos (3, 4) radial is (0.6,
      // 0.8); a tangential acceleration of 5 then gives (-4, 3) and a radial one of 10 gives (6,
      // 8).
      Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
      radial = radial * p.radialAccel;
      p.dir += (radial + tangential + c.gravity) * dt;
      p.pos += p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      // The position is rebuilt from the angle and radius, so the random birth offset has no
      // lasting effect in this mode.
      p.pos = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
    p.color = Color4F(clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                      clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt));
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // Waits for the last particle to die, so a stopped system plays out before it leaves the tree.
  if (!active_ && ps.empty() && autoRemove_ && getParent()) {
    autoRemove_ = false;
    removeFromParent();   // may delete this system: nothing after this line
  }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& m, uint8_t opacity) {
  if (!loaded_ || !texture_ || particles_->empty()) return;
  const Config& c = *cfg_;
  // Premultiplied textures: a source factor of alpha would darken twice.
  BlendFunc blend = blend_;
  if (texture_->hasPremultipliedAlpha() && blend.src == BF_SRC_ALPHA) blend.src = BF_ONE;
  // Lengths of the two transformed axes, used to scale the quads; they are not negative even for a
  // mirrored node.
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  const AffineTransform toNode = getWorldToNodeTransform();
  for (const Particle& p : *particles_) {
    Vec2 local(p.pos.x, p.pos.y * c.ySign);
    Vec2 centre;
    if (positionType_ == PositionType::Free) {
      // Born at a world point: the emitter's later moves do not carry it along.
      Vec2 bornLocal = toNode.apply(p.startPos);
      centre = m.apply(bornLocal + local);
    } else if (positionType_ == PositionType::Relative) {
      Vec2 shift = p.startPos - position_;
      // The shift is in the parent's units and m applies the node's scale, so that scale is
      // divided out first: 10 units at scale 2 become 5 here and 10 again after m. A scale of 0
      // skips the division.
      centre = m.apply(local + Vec2(scaleX_ != 0 ? shift.x / scaleX_ : 0, scaleY_ != 0 ? shift.y / scaleY_ : 0));
    } else {
      centre = m.apply(local);
    }
    const float hw = p.size * 0.5f * sx, hh = p.size * 0.5f * sy;
    if (hw <= 0 || hh <= 0) continue;
    const float r = -p.rotation * c.ySign * kDegToRad;   // clockwise degrees
    const float cr = std::cos(r), sr = std::sin(r);
    auto corner = [&](float x, float y, float u, float v) {
      Vertex out;
      out.x = centre.x + x * cr - y * sr;
      out.y = centre.y + x * sr + y * cr;
      out.u = u;
      out.v = v;
      out.r = uint8_t(std::lround(p.color.r * 255));
      out.g = uint8_t(std::lround(p.color.g * 255));
      out.b = uint8_t(std::lround(p.color.b * 255));
      out.a = uint8_t(std::lround(p.color.a * float(opacity)));
      return out;
    };
    // The bottom corners take v = 1 because the picture's first row is its top one.
    const Vertex quad[4] = {corner(-hw, -hh, 0, 1), corner(hw, -hh, 1, 1), corner(-hw, hh, 0, 0), corner(hw, hh, 1, 0)};
    renderer.drawQuad(texture_, blend, quad);
  }
}

}  // namespace eng
