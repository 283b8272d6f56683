/*
 * Simulates a particle effect on the CPU and draws it as one mesh of camera-facing squares. Play
 * resets the clock; each Simulate step emits what fell due, then ages, moves and removes
 * particles, and runs the stop action once the effect is over. CollectDraws rebuilds the mesh from
 * the live particles. Positions are kept in world or node space according to simulationSpace, and
 * WorldOf hides the difference from the bounds and drawing code.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace ib {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};
}  // namespace

IB_REGISTER_COMPONENT(ParticleSystem);

ParticleSystem::ParticleSystem() {
  materialName = "Particle";
  mesh_.MarkDynamic();
}

void ParticleSystem::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("duration", duration);
  v.Field("looping", looping);
  v.Field("playOnAwake", playOnAwake);
  v.Field("startDelay", startDelay);
  v.Field("startLifetime", startLifetime);
  v.Field("startSpeed", startSpeed);
  v.Field("startSize", startSize);
  v.Field("startRotation", startRotation);
  v.Field("angularVelocity", angularVelocity);
  v.Field("startColor", startColor);
  v.Field("startColor2", startColor2);
  v.Field("palette", palette);
  v.Field("gravityModifier", gravityModifier);
  v.Field("drag", drag);
  v.Field("rateOverTime", rateOverTime);
  v.Field("bursts", bursts);
  v.Field("shape", shape);
  v.Field("shapeRadius", shapeRadius);
  v.Field("coneAngle", coneAngle);
  v.Field("boxSize", boxSize);
  v.Field("sizeOverLifetime", sizeOverLifetime);
  v.Field("colorOverLifetimeStart", colorOverLifetimeStart);
  v.Field("colorOverLifetimeEnd", colorOverLifetimeEnd);
  v.Field("maxParticles", maxParticles);
  v.Field("simulationSpace", simulationSpace);
  v.Field("stopAction", stopAction);
  v.Field("useUnscaledTime", useUnscaledTime);
  v.Field("sprite", sprite);
  v.Field("additive", additive);
}

void ParticleSystem::OnCloned(const Component& source) {
  Renderer::OnCloned(source);
  particles_.clear();
  playing_ = false;
}

void ParticleSystem::Start() {
  // If other code already called Play before Start, the effect is not restarted.
  if (playOnAwake && !playedOnce_) Play();
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  // Shown again after being hidden: an effect that plays by itself starts over.
  if (playOnAwake && playedOnce_) Play();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  Stop(true);
}

float ParticleSystem::Rand() {
  // xorshift64*: quick, and its own stream so effects do not disturb each other.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  std::uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
  return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Play() {
  playedOnce_ = true;
  playing_ = true;
  finished_ = false;
  time_ = 0.0f;
  emitAcc_ = 0.0f;
  // One draw from the shared Random seeds the private stream, so each Play looks different.
  // Particles still alive from an earlier run are kept.
  rng_ = (static_cast<std::uint64_t>(Random::Value() * 4294967295.0) << 16) ^ 0x9E3779B97F4A7C15ull;
  // From a zero state the shifts and xors would give zero forever.
  if (rng_ == 0) rng_ = 1;
  // Bursts at the very start leave at once.
  if (startDelay <= 0.0f) {
    for (auto& b : bursts) {
      if (b.time <= 0.0f) Emit(b.count);
    }
  }
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  // Particles beyond maxParticles are dropped, not queued for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  Particle p;
  glm::vec3 pos(0.0f), dir(0.0f, 1.0f, 0.0f);
  auto sphereDir = [&]() {
    float z = Rand() * 2.0f - 1.0f, a = Rand() * 2.0f * kPi;
    // An even height and an even angle give directions spread evenly over the sphere. The max
    // guards the root against a tiny negative from rounding.
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::vec3(r * std::cos(a), z, r * std::sin(a));
  };
  switch (shape) {
    case EmitterShape::SPHERE:
      dir = sphereDir();
      // The cube root fills the volume evenly: an eighth of the particles have a draw below 0.125
      // and so lie within half the radius.
      pos = dir * shapeRadius * std::cbrt(Rand());
      break;
    case EmitterShape::HEMISPHERE:
      dir = sphereDir();
      dir.y = std::fabs(dir.y);
      pos = dir * shapeRadius * std::cbrt(Rand());
      break;
    case EmitterShape::CONE: {
      // The square root spreads points evenly over the base disc instead of crowding its centre.
      float a = Rand() * 2.0f * kPi, r = std::sqrt(Rand());
      glm::vec2 disc(std::cos(a) * r, std::sin(a) * r);
      pos = glm::vec3(disc.x, 0.0f, disc.y) * shapeRadius;
      // The tilt grows with distance from the axis: a centre particle goes straight up and a rim
      // particle leans by the full angle. At 45 degrees the spread is 1, so the rim leans one
      // across for one up. The clamp stays clear of 90, where the tangent blows up.
      float spread = std::tan(glm::radians(std::clamp(coneAngle, 0.0f, 89.0f)));
      dir = glm::normalize(glm::vec3(disc.x * spread, 1.0f, disc.y * spread));
      break;
    }
    case EmitterShape::CIRCLE: {
      float a = Rand() * 2.0f * kPi;
      dir = glm::vec3(std::cos(a), 0.0f, std::sin(a));
      pos = dir * shapeRadius * std::sqrt(Rand());
      break;
    }
    case EmitterShape::BOX:
      pos = (glm::vec3(Rand(), Rand(), Rand()) - 0.5f) * boxSize;
      dir = {0.0f, 1.0f, 0.0f};
      break;
    case EmitterShape::POINT:
      dir = sphereDir();
      break;
  }
  p.velocity = dir * Range(startSpeed);
  p.position = pos;
  if (simulationSpace == SimulationSpace::WORLD && node()) {
    // Placed in the world at birth, the particle no longer follows the node when it moves.
    p.position = node()->TransformPoint(pos);
    p.velocity = node()->TransformDirection(p.velocity);
  }
  // The floor keeps the division by lifetime in CollectDraws away from zero.
  p.lifetime = std::max(0.01f, Range(startLifetime));
  p.size = Range(startSize);
  p.rotation = glm::radians(Range(startRotation));
  p.spin = glm::radians(Range(angularVelocity));
  if (!palette.empty()) {
    // With 4 colours a draw of 0.6 gives 2.4, so index 2. The min keeps the index inside the
    // palette.
    std::size_t i =
        std::min(palette.size() - 1, static_cast<std::size_t>(Rand() * static_cast<float>(palette.size())));
    p.color = palette[i];
  } else if (startColor2.a >= 0.0f) {
    p.color = glm::mix(startColor, startColor2, Rand());
  } else {
    // A negative alpha in startColor2 means there is no second colour to mix.
    p.color = startColor;
  }
  particles_.push_back(p);
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt < 0.0f) return;
  if (playing_) {
    // Times from here on count from the end of the delay, so a negative value means still waiting.
    float before = time_ - startDelay;
    time_ += dt;
    float now = time_ - startDelay;
    if (now >= 0.0f) {
      const float cycle = std::max(1e-3f, duration);
      // The part of this step that emits: from the later of the start and the last step,
      // to now (or the end of a single cycle).
      const float from = std::max(0.0f, before);
      const float to = looping ? now : std::min(now, cycle);
      for (auto& b : bursts) {
        const float bt = std::max(0.0f, b.time);
        // Picks the cycles whose burst could fall in this step. With a cycle of 1 and a burst at
        // 0.2, a step from 2.1 to 2.3 gives k = 1 and 2; the check below rejects 1.2 and fires
        // 2.2.
        long long kmin = looping ? std::max(0ll, static_cast<long long>(std::floor((from - bt) / cycle))) : 0;
        long long kmax = looping ? static_cast<long long>(std::floor((to - bt) / cycle)) : 0;
        // Bounds the work when a long step spans a great many short cycles.
        kmax = std::min(kmax, kmin + 100);
        for (long long k = kmin; k <= kmax; ++k) {
          const float at = bt + static_cast<float>(k) * cycle;
          // A burst at the very start of a delayed effect leaves when the delay is over.
          bool fire = (at > from && at <= to) || (at == 0.0f && before < 0.0f);
          // The window excludes its start and includes its end, so a burst on the border of two
          // steps fires once. It also leaves out the bursts at time 0 that Play has already sent.
          if (fire) Emit(b.count);
        }
      }
      emitAcc_ += rateOverTime * std::max(0.0f, to - from);
      int n = static_cast<int>(emitAcc_ + 1e-4f);  // sums of small steps fall just short
      // The fraction carries over: at 10 per second and steps of 0.016 s, the seventh step reaches
      // 1.12, emits one and keeps 0.12.
      emitAcc_ -= static_cast<float>(n);
      Emit(n);
      // Only emission ends here; living particles go on until their lifetime is over.
      if (!looping && now >= cycle) playing_ = false;
    }
  }
  const glm::vec3 g = kGravity * gravityModifier;
  // With drag 2 and a step of 0.1 s, 0.8 of the speed is kept. The floor at 0 stops a long step
  // from reversing the motion.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  // Survivors move down over the dead ones in the same array, keeping their order. Particles
  // emitted above are aged and moved by this step too.
  std::size_t w = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    particles_[w++] = p;
  }
  particles_.resize(w);
  // An effect that was never played does not count as finished, and the flag makes the stop action
  // run once per Play. A looping effect gets here only after Stop.
  if (!playing_ && particles_.empty() && playedOnce_ && !finished_) {
    finished_ = true;
    if (stopAction == StopAction::DESTROY && node()) Destroy(node());
    if (stopAction == StopAction::DISABLE && node()) node()->SetActive(false);
  }
}

glm::vec3 ParticleSystem::WorldOf(const Particle& p) const {
  if (simulationSpace == SimulationSpace::LOCAL && node()) return node()->TransformPoint(p.position);
  return p.position;
}

BoundingBox ParticleSystem::bounds() const {
  if (particles_.empty()) return BoundingBox(node() ? node()->Position() : glm::vec3(0.0f), glm::vec3(0.0f));
  BoundingBox b(WorldOf(particles_[0]), glm::vec3(0.0f));
  float big = 0.0f;
  for (auto& p : particles_) {
    b.Encapsulate(WorldOf(p));
    big = std::max(big, p.size);
  }
  b.extents += glm::vec3(big * 0.5f);
  return b;
}

BoundingBox ParticleSystem::localBounds() const {
  BoundingBox w = bounds();
  // World-space particles have no node-space position, so the world box is converted as a whole.
  return node() ? w.Transformed(node()->WorldToLocalMatrix()) : w;
}

void ParticleSystem::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
  if (particles_.empty()) return;
  // Far particles first, so near ones cover them.
  order_.clear();
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    order_.push_back({glm::dot(WorldOf(particles_[i]) - view.position, view.forward), i});
  }
  // Adding light gives the same sum in any order, so additive effects skip the sort. Sorting depth
  // and index pairs leaves the particles themselves in place.
  if (!additive) std::sort(order_.begin(), order_.end(), [](auto& a, auto& b) { return a.first > b.first; });
  mesh_.vertices.resize(order_.size() * 4);
  mesh_.indices.resize(order_.size() * 6);
  // Starts inside out, so the first corner replaces both ends.
  glm::vec3 mn(1e30f), mx(-1e30f);
  for (std::size_t k = 0; k < order_.size(); ++k) {
    const Particle& p = particles_[order_[k].second];
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    float size = p.size * glm::mix(sizeOverLifetime.x, sizeOverLifetime.y, t);
    glm::vec4 c = p.color * glm::mix(colorOverLifetimeStart, colorOverLifetimeEnd, t);
    glm::u8vec4 cb(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
    glm::vec3 centre = WorldOf(p);
    float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
    // Right and up turned by the particle's rotation, at half size because the corners run from -1
    // to 1.
    glm::vec3 r = (view.right * cs + view.up * sn) * (size * 0.5f);
    glm::vec3 u = (-view.right * sn + view.up * cs) * (size * 0.5f);
    const glm::vec2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int j = 0; j < 4; ++j) {
      Vertex& v = mesh_.vertices[k * 4 + static_cast<std::size_t>(j)];
      v.position = centre + r * corner[j].x + u * corner[j].y;
      v.normal = -view.forward;
      v.uv = corner[j] * 0.5f + 0.5f;
      v.color = cb;
      mn = glm::min(mn, v.position);
      mx = glm::max(mx, v.position);
    }
    auto b = static_cast<std::uint32_t>(k * 4);
    std::uint32_t* I = &mesh_.indices[k * 6];
    // Two triangles share the diagonal: particle 2 starts at vertex 8 and uses 8, 9, 10 and 8, 10,
    // 11.
    I[0] = b;
    I[1] = b + 1;
    I[2] = b + 2;
    I[3] = b;
    I[4] = b + 2;
    I[5] = b + 3;
  }
  // Must precede the depth below, which reads the centre of these bounds.
  mesh_.SetBounds(BoundingBox::FromMinMax(mn, mx));
  mesh_.MarkChanged();
  DrawItem d;
  d.mesh = &mesh_;
  d.material = sharedMaterial();
  d.depth = glm::dot(mesh_.bounds().center - view.position, view.forward);
  d.order = sortingOrder;
  d.twoSided = true;
  d.transparent = true;
  d.particleShape = static_cast<int>(sprite);
  d.additive = additive;
  out.push_back(d);
}

}  // namespace ib
