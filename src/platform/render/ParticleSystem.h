#pragma once
// Particle effects: bursts and continuous emission from a sphere, hemisphere, cone, circle,
// box or point; each particle has a lifetime, a start speed, size, rotation and colour, and
// changes size and colour over its life under gravity and drag. Cones, hemispheres and
// circles open along the node's +Y (up). Particles are drawn as camera-facing sprites.
//
// Runs are repeatable: each Play takes one number from the game's seeded generator and draws
// every particle from a generator of its own seeded with it.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace ib {

enum class EmitterShape { SPHERE, HEMISPHERE, CONE, CIRCLE, BOX, POINT };
IB_ENUM_NAMES(EmitterShape, {0, "SPHERE"}, {1, "HEMISPHERE"}, {2, "CONE"}, {3, "CIRCLE"}, {4, "BOX"},
              {5, "POINT"});

enum class SimulationSpace { LOCAL, WORLD };
IB_ENUM_NAMES(SimulationSpace, {0, "LOCAL"}, {1, "WORLD"});

// What happens to the node when the effect has played out.
enum class StopAction { NONE, DISABLE, DESTROY };
IB_ENUM_NAMES(StopAction, {0, "NONE"}, {1, "DISABLE"}, {2, "DESTROY"});

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
  void Fields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("count", count);
  }
};

class ParticleSystem : public Renderer {
  IB_COMPONENT(ParticleSystem)
 public:
  ParticleSystem();
  float duration = 1.0f;
  bool looping = false;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  glm::vec2 startLifetime{1.0f, 1.0f};  // random between the two
  glm::vec2 startSpeed{3.0f, 3.0f};
  glm::vec2 startSize{0.2f, 0.2f};
  glm::vec2 startRotation{0.0f, 0.0f};    // degrees
  glm::vec2 angularVelocity{0.0f, 0.0f};  // degrees per second
  glm::vec4 startColor{1.0f};
  glm::vec4 startColor2{-1.0f};    // alpha >= 0: random between the two colours
  std::vector<glm::vec4> palette;  // not empty: each particle takes one at random
  float gravityModifier = 0.0f;
  float drag = 0.0f;
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  EmitterShape shape = EmitterShape::CONE;
  float shapeRadius = 0.5f;
  float coneAngle = 25.0f;  // degrees
  glm::vec3 boxSize{1.0f};
  glm::vec2 sizeOverLifetime{1.0f, 1.0f};  // size multiplier at birth and at death
  glm::vec4 colorOverLifetimeStart{1.0f};  // colour multiplier at birth
  glm::vec4 colorOverLifetimeEnd{1.0f};    // and at death
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::WORLD;
  StopAction stopAction = StopAction::NONE;
  bool useUnscaledTime = false;
  ParticleShape sprite = ParticleShape::CIRCLE;
  bool additive = false;

  void Fields(FieldVisitor& v) override;
  void OnCloned(const Component& source) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Starts (or restarts) emitting.
  void Play();
  // Stops emitting; with clear, the living particles go too.
  void Stop(bool clear = false);
  // Removes every particle.
  void Clear();
  // True while it emits.
  bool IsPlaying() const { return playing_; }
  // True while it emits or particles live.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  // Emits this many particles now.
  void Emit(int count);
  // Runs the effect forward (Update does this each frame).
  void Simulate(float dt);
  int particleCount() const { return static_cast<int>(particles_.size()); }

  struct Particle {
    glm::vec3 position{0.0f}, velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 1.0f, rotation = 0.0f, spin = 0.0f;
    float age = 0.0f, lifetime = 1.0f;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  BoundingBox localBounds() const override;
  BoundingBox bounds() const override;
  void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

 private:
  float Rand();  // 0..1
  float Range(const glm::vec2& r) { return r.x + (r.y - r.x) * Rand(); }
  void EmitOne();
  glm::vec3 WorldOf(const Particle& p) const;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool playedOnce_ = false;
  bool finished_ = false;
  float time_ = 0.0f;  // since Play
  float emitAcc_ = 0.0f;
  std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
  Mesh mesh_{"Particles"};
  std::vector<std::pair<float, std::size_t>> order_;
};

}  // namespace ib
