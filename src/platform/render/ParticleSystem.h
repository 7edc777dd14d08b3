#pragma once
// Simple particle effects: rain, dust from wheels, smoke and an explosion flash (presets), or any
// mix of the fields below. Particles are simulated every frame in game time (so they freeze with
// the time scale at 0) and drawn as camera-facing sprites, or as streaks along their velocity.
// A preset other than Custom replaces the emission fields when the component is created; the
// scale and tint fields then still apply.
//
// Rain is meant to ride on a camera child: its box emitter sits above the object and particles
// live in world space, so the drops keep falling straight while the camera moves.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace rw {

enum class ParticlePreset { Custom, Rain, Dust, Smoke, Flash };
enum class ParticleShape { Point, Sphere, Box };
enum class ParticleSpace { World, Local };

class ParticleSystem : public Component {
public:
    ParticlePreset preset = ParticlePreset::Custom;
    /// Most particles alive at once. Default 500.
    int maxParticles = 500;
    /// Particles emitted per second while playing. Default 20.
    float emissionRate = 20;
    /// Particles emitted at once when the system starts playing. Default 0.
    int burstCount = 0;
    /// Emits for ever; otherwise for `duration` seconds. Default true.
    bool looping = true;
    float duration = 5;
    /// Starts playing when the scene starts. Default true.
    bool playOnStart = true;
    /// Seconds a particle lives, and the random share taken off it (0–1). Defaults 2 and 0.3.
    float lifetime = 2;
    float lifetimeRandom = 0.3f;
    /// Launch speed in m/s along `direction` (local), within a cone of `spread` degrees.
    float startSpeed = 2;
    float speedRandom = 0.5f;
    Vector3 direction{0, 1, 0};
    float spread = 30;
    /// Where particles are born, around the object (local axes, metres).
    ParticleShape shape = ParticleShape::Point;
    Vector3 shapeSize{1, 1, 1};
    Vector3 shapeOffset{0, 0, 0};
    /// Sprite size in metres at birth and at death.
    float startSize = 0.3f;
    float endSize = 0.6f;
    /// Colour at birth and at death (alpha fades them).
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    /// Multiples of gravity pulling the particles down (negative rises). Default 0.
    float gravity = 0;
    /// Slowing per second (0 = none). Default 0.
    float drag = 0;
    /// 0 = round sprites; > 0 = streaks as long as the distance covered in this many seconds.
    float stretch = 0;
    ParticleSpace space = ParticleSpace::World;
    /// Glowing (added) instead of blended sprites.
    bool additive = false;
    /// Multiply the emission rate and the sizes; tint the colours (any preset).
    float rateScale = 1;
    float sizeScale = 1;
    Color tint{1, 1, 1, 1};
    /// Seeds the particles' own random numbers when the scene starts (the game's random source is
    /// left alone).
    int seed = 1;

    void Play();
    void Stop();
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return m_playing; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }

    void onCreate() override;
    void onStart() override;
    void onLateFrame() override;
    void onEnable() override;
    void onDisable() override;

    struct Particle {
        Vector3 position;  // world, or local to the object in Local space
        Vector3 velocity;
        float age = 0;
        float life = 1;
    };
    const std::vector<Particle>& particles() const { return m_particles; }
    /// Steps the simulation by `dt` seconds (done every frame by the component).
    void simulate(float dt);
    /// Current colour and size of a particle.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;
    /// The world box around the live particles (empty when none).
    Bounds worldBounds() const { return m_bounds; }
    int renderIndex = -1;

private:
    void applyPreset();
    void spawn(int count);
    float random01();
    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_playTime = 0;
    float m_emitCarry = 0;
    uint32_t m_rng = 1;
    Bounds m_bounds;
};

}  // namespace rw

RW_ENUM_NAMES(rw::ParticlePreset, "Custom", "Rain", "Dust", "Smoke", "Flash");
RW_ENUM_NAMES(rw::ParticleShape, "Point", "Sphere", "Box");
RW_ENUM_NAMES(rw::ParticleSpace, "World", "Local");
