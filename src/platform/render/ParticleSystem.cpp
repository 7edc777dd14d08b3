/*
 * Emits, moves and retires particles on the CPU and works out their colour, size and world bounds.
 * A preset overwrites the fields at creation, onStart seeds the random generator and may start
 * playback, and each late frame runs one simulation step. That step first emits through spawn(),
 * which Play() and Emit() also use, then ages and moves the particles while packing the survivors
 * to the front of the array. All random values come from one private generator, so the order of
 * the draws decides the result.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

namespace rw {

RW_COMPONENT(ParticleSystem) {
    r.field("preset", &ParticleSystem::preset)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("playOnStart", &ParticleSystem::playOnStart)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("lifetimeRandom", &ParticleSystem::lifetimeRandom)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("speedRandom", &ParticleSystem::speedRandom)
        .field("direction", &ParticleSystem::direction)
        .field("spread", &ParticleSystem::spread)
        .field("shape", &ParticleSystem::shape)
        .field("shapeSize", &ParticleSystem::shapeSize)
        .field("shapeOffset", &ParticleSystem::shapeOffset)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("stretch", &ParticleSystem::stretch)
        .field("space", &ParticleSystem::space)
        .field("additive", &ParticleSystem::additive)
        .field("rateScale", &ParticleSystem::rateScale)
        .field("sizeScale", &ParticleSystem::sizeScale)
        .field("tint", &ParticleSystem::tint)
        .field("seed", &ParticleSystem::seed)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Clear", &ParticleSystem::Clear)
        .op("Emit", &ParticleSystem::Emit);
}

// Overwrites the fields in place, so values set on them before creation are lost for each field
// the chosen preset assigns. Fields a case leaves out keep their values.
void ParticleSystem::applyPreset() {
    switch (preset) {
        case ParticlePreset::Custom:
            return;
        case ParticlePreset::Rain:
            maxParticles = 2500;
            // Lives average 1.1 * (1 - 0.2 / 2) = 0.99 s, so about 1390 drops are alive at a
            // steady rate, well under the cap.
            emissionRate = 1400;
            burstCount = 0;
            looping = true;
            lifetime = 1.1f;
            lifetimeRandom = 0.2f;
            startSpeed = 20;
            speedRandom = 0.15f;
            direction = {0.05f, -1, 0.08f};
            spread = 2;
            shape = ParticleShape::Box;
            shapeSize = {36, 1, 36};
            shapeOffset = {0, 14, 6};
            startSize = endSize = 0.035f;
            startColor = {0.72f, 0.78f, 0.88f, 0.55f};
            endColor = {0.72f, 0.78f, 0.88f, 0.45f};
            gravity = 0.5f;
            drag = 0;
            stretch = 0.035f;
            space = ParticleSpace::World;
            additive = false;
            break;
        // Burst count, looping, duration and shape offset are not assigned here or for Smoke, so
        // the component's own values for them still count.
        case ParticlePreset::Dust:
            maxParticles = 300;
            emissionRate = 35;
            lifetime = 1.4f;
            lifetimeRandom = 0.4f;
            startSpeed = 1.6f;
            speedRandom = 0.6f;
            direction = {0, 0.6f, -1};
            spread = 35;
            shape = ParticleShape::Sphere;
            shapeSize = {0.4f, 0.1f, 0.4f};
            startSize = 0.35f;
            endSize = 1.6f;
            startColor = {0.72f, 0.62f, 0.46f, 0.45f};
            endColor = {0.78f, 0.7f, 0.56f, 0};
            gravity = -0.03f;
            drag = 1.8f;
            stretch = 0;
            space = ParticleSpace::World;
            additive = false;
            break;
        case ParticlePreset::Smoke:
            maxParticles = 200;
            emissionRate = 14;
            lifetime = 3.2f;
            lifetimeRandom = 0.3f;
            startSpeed = 1.3f;
            speedRandom = 0.4f;
            direction = {0, 1, 0};
            spread = 18;
            shape = ParticleShape::Sphere;
            shapeSize = {0.3f, 0.3f, 0.3f};
            startSize = 0.6f;
            endSize = 2.8f;
            startColor = {0.28f, 0.28f, 0.3f, 0.6f};
            endColor = {0.5f, 0.5f, 0.52f, 0};
            gravity = -0.08f;
            drag = 0.4f;
            stretch = 0;
            space = ParticleSpace::World;
            additive = false;
            break;
        case ParticlePreset::Flash:
            maxParticles = 80;
            // With no steady rate, the particles come from the burst in Play(), and 60 fit under
            // the cap of 80.
            emissionRate = 0;
            burstCount = 60;
            looping = false;
            duration = 0.1f;
            lifetime = 0.55f;
            lifetimeRandom = 0.5f;
            startSpeed = 9;
            speedRandom = 0.6f;
            direction = {0, 1, 0};
            spread = 180;
            shape = ParticleShape::Sphere;
            shapeSize = {0.6f, 0.6f, 0.6f};
            startSize = 1.6f;
            endSize = 0.3f;
            startColor = {1, 0.9f, 0.55f, 1};
            endColor = {1, 0.28f, 0.05f, 0};
            gravity = 0.3f;
            drag = 2.5f;
            stretch = 0;
            space = ParticleSpace::World;
            additive = true;
            break;
    }
}

// A xorshift step: a state of 0 would stay 0 for ever, so the state must be non-zero. The low 24
// bits divided by 2^24 fit a float exactly and give 0 up to, but not including, 1.
float ParticleSystem::random01() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return static_cast<float>(m_rng & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleSystem::onCreate() {
    // Must come before the reserve, since a preset changes maxParticles. The clamp keeps a
    // negative count from turning into a huge size.
    applyPreset();
    m_particles.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 100000)));
}

void ParticleSystem::onStart() {
    // Seeded here rather than at creation so that code setting `seed` after adding the component counts.
    m_rng = static_cast<uint32_t>(seed) * 2654435761u + 0x9e3779b9u;
    // The multiplication wraps and can land on 0, the one state random01() cannot leave. Seeding
    // has to precede Play(), whose burst already draws numbers.
    if (m_rng == 0) m_rng = 1;
    if (playOnStart) Play();
}

// Restarts the clock and fires the burst again, but keeps particles that are still alive.
void ParticleSystem::Play() {
    m_playing = true;
    m_playTime = 0;
    m_emitCarry = 0;
    if (burstCount > 0) spawn(burstCount);
}

// Ends emission only; simulate() goes on moving the live particles until they expire.
void ParticleSystem::Stop() {
    m_playing = false;
}
// Leaves the playing state alone, so a playing system fills up again. The bounds follow at the
// next step.
void ParticleSystem::Clear() {
    m_particles.clear();
}
// Works while stopped too. The cap still applies, and a count of zero or less adds nothing.
void ParticleSystem::Emit(int count) {
    spawn(count);
}

void ParticleSystem::spawn(int count) {
    // The quality share scales the cap, not the rate: 500 at a share of 0.5 allows 250. Particles
    // beyond the cap are dropped, not queued.
    int cap = std::clamp(maxParticles, 0, 100000);
    if (const RenderSystem* rs = engine().findSystem<RenderSystem>())
        cap = static_cast<int>(static_cast<float>(cap) * rs->quality().particleShare + 0.5f);
    const Transform& t = transform();
    Vector3 dir = direction.sqrMagnitude() > 1e-8f ? direction.normalized() : Vector3::up();
    // Two axes across the launch direction for the cone.
    Vector3 helper = std::fabs(dir.y) < 0.9f ? Vector3::up() : Vector3::right();
    Vector3 ax = Vector3::cross(helper, dir).normalized(), ay = Vector3::cross(dir, ax);
    // The spread is measured from the axis to the cone's edge: 90 gives a half sphere and 180
    // every direction.
    float cone = std::clamp(spread, 0.0f, 180.0f) * kDeg2Rad;
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < cap; ++i) {
        Particle p;
        Vector3 local = shapeOffset;
        if (shape == ParticleShape::Box) {
            local += Vector3{(random01() - 0.5f) * shapeSize.x, (random01() - 0.5f) * shapeSize.y,
                             (random01() - 0.5f) * shapeSize.z};
        } else if (shape == ParticleShape::Sphere) {
            Vector3 v;
            // Redraws until the point falls in the unit ball, which makes the density even; about
            // 52% of tries succeed. Halving shapeSize makes it a diameter, so 0.4 reaches 0.2 from
            // the centre.
            do {
                v = {random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1};
            } while (v.sqrMagnitude() > 1);
            local += Vector3::scale(v, shapeSize * 0.5f);
        }
        // A direction inside the cone, uniformly over its solid angle.
        float cosA = 1 - random01() * (1 - std::cos(cone));
        // Rounding can push the difference slightly below 0, which would make the root NaN.
        float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        float phi = random01() * 2 * kPi;
        Vector3 d = dir * cosA + ax * (sinA * std::cos(phi)) + ay * (sinA * std::sin(phi));
        // The random share only slows: speed 2 with a share of 0.5 gives 1 to 2 m/s.
        float speed = startSpeed * (1 - speedRandom * random01());
        // World particles take the transform once, at birth, so later movement of the object
        // leaves them behind. Local ones are transformed when their world position is needed.
        if (space == ParticleSpace::World) {
            p.position = t.transformPoint(local);
            p.velocity = t.transformDirection(d) * speed;
        } else {
            p.position = local;
            p.velocity = d * speed;
        }
        // The floor keeps age / life from dividing by zero.
        p.life = std::max(0.01f, lifetime * (1 - lifetimeRandom * random01()));
        m_particles.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    if (m_playing) {
        m_playTime += dt;
        // The step that reaches the duration emits nothing more.
        if (!looping && m_playTime >= duration) {
            m_playing = false;
        } else {
            // The carry holds the fraction between frames: 20 per second at 60 frames adds 0.33 a
            // frame, so one particle appears about every third frame instead of none.
            m_emitCarry += emissionRate * rateScale * dt;
            int n = static_cast<int>(m_emitCarry);
            m_emitCarry -= static_cast<float>(n);
            if (n > 0) spawn(n);
        }
    }
    Vector3 g{0, -9.81f * gravity, 0};
    // Local velocities are in the object's axes, so gravity is turned into them to keep pulling
    // down in the world.
    if (space == ParticleSpace::Local) g = transform().inverseTransformDirection(g);
    // The exponential makes the slowing independent of the frame rate: two half steps multiply to
    // the same factor as one full step.
    float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
    // Survivors are packed in place and in order. The write index never passes the read index, so
    // no unread particle is overwritten.
    size_t w = 0;
    Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    float maxSize = std::max(startSize, endSize) * sizeScale;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle p = m_particles[i];
        p.age += dt;
        if (p.age >= p.life) continue;
        // Velocity is updated before position, so the move already uses this step's gravity and
        // drag.
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        m_particles[w++] = p;
        Vector3 wp = space == ParticleSpace::World ? p.position : transform().transformPoint(p.position);
        mn = {std::min(mn.x, wp.x), std::min(mn.y, wp.y), std::min(mn.z, wp.z)};
        mx = {std::max(mx.x, wp.x), std::max(mx.y, wp.y), std::max(mx.z, wp.z)};
    }
    m_particles.resize(w);
    // With no survivors the limits are still inverted (1e30 to -1e30), so an empty box at the
    // object replaces them.
    if (w == 0) {
        m_bounds = {transform().position(), {}};
    } else {
        Vector3 pad{maxSize, maxSize, maxSize};
        m_bounds = Bounds::fromMinMax(mn - pad, mx + pad);
    }
}

// The tint multiplies each channel after the blend, alpha included, so a tint alpha of 0.5 halves
// the opacity throughout.
Color ParticleSystem::colorOf(const Particle& p) const {
    Color c = Color::lerp(startColor, endColor, clamp01(p.age / p.life));
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// A Dust particle halfway through its life measures (0.35 + 1.6) / 2 = 0.975 m before sizeScale.
float ParticleSystem::sizeOf(const Particle& p) const {
    return lerpf(startSize, endSize, clamp01(p.age / p.life)) * sizeScale;
}

void ParticleSystem::onLateFrame() {
    simulate(engine().time().deltaTime());
}

void ParticleSystem::onEnable() {
    engine().system<RenderSystem>().add(*this);
}
void ParticleSystem::onDisable() {
    if (auto* rs = engine().findSystem<RenderSystem>()) rs->remove(*this);
}

}  // namespace rw
