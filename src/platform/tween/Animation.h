#pragma once
// Keyframe animation of an object and its named children, from clips in the scene data:
//
//   {"type": "Animation", "clip": "Open", "clips": [
//     {"name": "Open", "wrap": "once", "interpolation": "smooth", "tracks": [
//       {"path": "Leaf", "rotation": [[0, 0, 0, 0], [1.5, 0, 90, 0]]},
//       {"path": "", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.5, "value": [0, 2, 0]}]}]}]}
//
// A key is [time, x, y, z] (or {"time": t, "value": [x, y, z]}); positions, Euler angles (degrees,
// interpolated as numbers, so 0 → 360 is a whole turn) and scales are local. A track writes only
// the properties it has keys for.
//
// The clip plays from its start each time the component is enabled (with `playOnEnable`) and stops
// where it is when the component is disabled, so levels start a door or an obstacle by enabling
// its animation. It advances in onFrame by the frame's game time times `speed`; in the frame it
// starts it shows its first pose. With `rootMotion` the object also walks along its own forward
// axis at `rootMotionSpeed` while the clip plays (the root track's position keys are then not
// applied: the walk moves the object).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace rw {

enum class AnimationWrap : uint8_t { Once, Loop, PingPong };
enum class AnimationInterpolation : uint8_t { Linear, Smooth };

struct AnimationKey {
    /// Seconds from the start of the clip.
    float time = 0;
    Vector3 value;
};

/// The keys of one object of a clip: the animated object itself (path "") or a descendant by its
/// path relative to it ("Body/Leaf"). Keys are in time order.
struct AnimationTrack {
    std::string path;
    std::vector<AnimationKey> position, rotation, scale;
};

struct AnimationClip {
    std::string name;
    /// Once: stop on the last pose. Loop: start over. PingPong: play forth and back.
    AnimationWrap wrap = AnimationWrap::Once;
    /// Linear: straight between keys. Smooth: a curve through the keys (a Hermite spline whose
    /// slope at an inner key joins its neighbours and is flat at the first and the last key).
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
    std::vector<AnimationTrack> tracks;

    /// The time of the latest key, seconds.
    float length() const;
    /// The value of `keys` at `time` (clamped to the first and last key).
    static Vector3 sample(const std::vector<AnimationKey>& keys, float time,
                          AnimationInterpolation interpolation);
};

class Animation : public Component {
public:
    /// The clips of this object.
    std::vector<AnimationClip> clips;
    /// The clip to play; "" plays the first.
    std::string clip;
    /// Start the clip whenever the component is enabled. Default true.
    bool playOnEnable = true;
    /// Playback rate (1 = as keyed, 0 = frozen). Default 1.
    float speed = 1.0f;
    /// Walk along the object's own forward axis while the clip plays. Default false.
    bool rootMotion = false;
    /// Walking speed in units per second of game time (with rootMotion). Default 1.
    float rootMotionSpeed = 1.0f;

    /// Plays the current clip from its start.
    void Play();
    /// Makes `name` the current clip and plays it from its start (an error line when there is no such clip).
    void PlayClip(std::string name);
    /// Stops where it is.
    void Stop();
    bool isPlaying() const { return m_playing; }
    /// Seconds played of the current clip (before wrapping).
    double playTime() const { return m_time; }
    const AnimationClip* currentClip() const;

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    void resolveTargets(const AnimationClip& c);
    void applyPose(const AnimationClip& c, float clipTime);
    float wrapTime(const AnimationClip& c) const;

    std::vector<std::weak_ptr<GameObject>> m_targets;  // one per track of the playing clip
    int m_clipIndex = -1;                              // the playing clip in `clips`
    double m_time = 0;
    uint64_t m_startFrame = 0;
    bool m_playing = false;
};

// Clips in scene data.
template <>
struct FieldTraits<AnimationKey> {
    static const char* typeName() { return "AnimationKey"; }
    static std::string read(const DataValue& v, AnimationKey& out, FieldContext& ctx);
    static DataValue write(const AnimationKey& v);
};
template <>
struct FieldTraits<AnimationTrack> {
    static const char* typeName() { return "AnimationTrack"; }
    static std::string read(const DataValue& v, AnimationTrack& out, FieldContext& ctx);
    static DataValue write(const AnimationTrack& v);
};
template <>
struct FieldTraits<AnimationClip> {
    static const char* typeName() { return "AnimationClip"; }
    static std::string read(const DataValue& v, AnimationClip& out, FieldContext& ctx);
    static DataValue write(const AnimationClip& v);
};

}  // namespace rw

RW_ENUM_NAMES(rw::AnimationWrap, "once", "loop", "pingPong");
RW_ENUM_NAMES(rw::AnimationInterpolation, "linear", "smooth");
