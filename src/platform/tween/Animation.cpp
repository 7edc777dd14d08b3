/*
 * Plays keyframe clips on a game object and the objects below it, and converts clips to and from
 * DataValue. Play picks a clip, rewinds, finds the object of each track and shows the first pose;
 * onFrame then advances the clock, wraps it into the clip's length and poses the targets through
 * AnimationClip::sample. The target list runs parallel to the clip's tracks, so it must be rebuilt
 * whenever another clip starts. Sampling and length rely on keys sorted by time, which the reading
 * code at the end enforces for loaded data. Readers return an error text, empty on success.
 */
#include "platform/tween/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace rw {

RW_COMPONENT(Animation) {
    r.field("clips", &Animation::clips)                   // keyframe clips (see Animation.h)
        .field("clip", &Animation::clip)                  // the clip to play; "" = the first
        .field("playOnEnable", &Animation::playOnEnable)  // default true
        .field("speed", &Animation::speed)                // playback rate, default 1
        .field("rootMotion", &Animation::rootMotion)      // walk along the own forward axis, default false
        .field("rootMotionSpeed", &Animation::rootMotionSpeed)  // units per second, default 1
        .op("Play", &Animation::Play)
        .op("PlayClip", &Animation::PlayClip)
        .op("Stop", &Animation::Stop);
}

// ---- clips ------------------------------------------------------------------------------------

float AnimationClip::length() const {
    // The latest last key over all channels wins: channels ending at 1.0 and 2.5 give 2.5. Only
    // the last key of each is looked at, so keys must be in time order. A clip without keys has
    // length 0.
    float end = 0;
    for (const AnimationTrack& t : tracks)
        for (const auto* keys : {&t.position, &t.rotation, &t.scale})
            if (!keys->empty()) end = std::max(end, keys->back().time);
    return end;
}

Vector3 AnimationClip::sample(const std::vector<AnimationKey>& keys, float time,
                              AnimationInterpolation interpolation) {
    if (keys.empty()) return {};
    // Written as a negated test so that a NaN time also lands on the first key instead of reaching
    // the search.
    if (keys.size() == 1 || !(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The key pair around `time`: keys[i].time <= time < keys[i + 1].time.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
    // The two returns above guarantee that a key lies on each side, so i and i + 1 are valid
    // indexes. Where keys share a time, the last of them becomes the left key: with times 0, 1, 1,
    // 2 and time 1, i is 2, which makes the value jump at that moment.
    size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    const AnimationKey& a = keys[i];
    const AnimationKey& b = keys[i + 1];
    float h = b.time - a.time;
    if (h <= 0) return b.value;
    float s = (time - a.time) / h;
    if (interpolation == AnimationInterpolation::Linear) return Vector3::lerp(a.value, b.value, s);
    // Cubic Hermite: slopes from the neighbouring keys (per second), flat at the ends.
    auto slope = [&](size_t k) {
        // With keys at times 0, 1, 3 and x values 0, 2, 6, the slope at key 1 is (6 - 0) / 3 = 2
        // per second.
        if (k == 0 || k + 1 >= keys.size()) return Vector3{};
        float span = keys[k + 1].time - keys[k - 1].time;
        return span > 0 ? (keys[k + 1].value - keys[k - 1].value) / span : Vector3{};
    };
    // The curve below runs over s from 0 to 1 rather than over seconds, so the slopes are scaled
    // by the length of the interval. For those same keys at time 0.5, the weights are 0.5 for each
    // value and 0.125 and -0.125 for the tangents: 0.5 * 2 - 0.125 * 2 = 0.75, where linear would
    // give 1.
    Vector3 ma = slope(i) * h, mb = slope(i + 1) * h;
    float s2 = s * s, s3 = s2 * s;
    return a.value * (2 * s3 - 3 * s2 + 1) + ma * (s3 - 2 * s2 + s) + b.value * (-2 * s3 + 3 * s2) +
           mb * (s3 - s2);
}

// ---- playback ---------------------------------------------------------------------------------

const AnimationClip* Animation::currentClip() const {
    // The result points into clips, so it is good only until that vector changes. An empty name
    // selects the first clip, and among clips of the same name the first one wins.
    if (clips.empty()) return nullptr;
    if (clip.empty()) return &clips.front();
    for (const AnimationClip& c : clips)
        if (c.name == clip) return &c;
    return nullptr;
}

void Animation::Play() {
    const AnimationClip* c = currentClip();
    if (!c) {
        m_playing = false;
        m_clipIndex = -1;
        // An object with no clips and no clip name is left idle without an error line.
        if (!clip.empty() || !clips.empty()) logError("Animation: no clip named '" + clip + "'");
        return;
    }
    // An index is kept instead of the pointer, so a reallocation of clips cannot leave it
    // dangling; onFrame checks its range again.
    m_clipIndex = static_cast<int>(c - clips.data());
    m_time = 0;
    m_startFrame = engine().time().frameCount();
    m_playing = true;
    // Targets must be found before the pose is applied, because applyPose writes through them.
    // Posing here shows the clip's start at once, without waiting for the next frame.
    resolveTargets(*c);
    applyPose(*c, 0.0f);
}

void Animation::PlayClip(std::string name) {
    clip = std::move(name);
    Play();
}

// The objects stay in the pose they had reached. There is no resuming, since Play rewinds to 0.
void Animation::Stop() {
    m_playing = false;
}

void Animation::onEnable() {
    if (playOnEnable) Play();
}

void Animation::onDisable() {
    Stop();
}

void Animation::resolveTargets(const AnimationClip& c) {
    m_targets.clear();
    for (const AnimationTrack& t : c.tracks) {
        GameObject* o = t.path.empty() || t.path == "." ? &gameObject() : gameObject().findChild(t.path);
        if (!o)
            logError("Animation: clip '" + c.name + "' animates '" + t.path +
                     "', which is not below this object");
        // A missing object still takes a slot, an empty pointer, so that m_targets[i] keeps
        // belonging to tracks[i]. Weak pointers let a target be destroyed during playback;
        // applyPose then skips it.
        m_targets.push_back(o ? o->weak_from_this() : std::weak_ptr<GameObject>());
    }
}

float Animation::wrapTime(const AnimationClip& c) const {
    double len = c.length();
    // Also keeps fmod below from dividing by zero, which would give NaN.
    if (len <= 0) return 0.0f;
    switch (c.wrap) {
        case AnimationWrap::Once:
            return static_cast<float>(std::min(m_time, len));
        case AnimationWrap::Loop:
            return static_cast<float>(std::fmod(m_time, len));
        case AnimationWrap::PingPong: {
            // One cycle is there and back. With length 2, a time of 3 gives 2 * 2 - 3 = 1 on the
            // way back, and a time of 5 wraps to 1 on the way out.
            double m = std::fmod(m_time, 2.0 * len);
            return static_cast<float>(m <= len ? m : 2.0 * len - m);
        }
    }
    return 0.0f;
}

void Animation::applyPose(const AnimationClip& c, float clipTime) {
    for (size_t i = 0; i < c.tracks.size() && i < m_targets.size(); ++i) {
        std::shared_ptr<GameObject> o = m_targets[i].lock();
        if (!o || o->isDestroyed()) continue;
        const AnimationTrack& t = c.tracks[i];
        Transform& tr = o->transform();
        bool isRoot = o.get() == &gameObject();
        // With root motion on, onFrame moves this object itself, and a position track would
        // overwrite that walk each frame. Tracks of other objects keep their positions.
        if (!t.position.empty() && !(rootMotion && isRoot))
            tr.setLocalPosition(AnimationClip::sample(t.position, clipTime, c.interpolation));
        // Angles are blended as plain numbers, so linear keys of 350 and 10 pass through 180
        // rather than turning across 360.
        if (!t.rotation.empty())
            tr.setLocalEulerAngles(AnimationClip::sample(t.rotation, clipTime, c.interpolation));
        if (!t.scale.empty()) tr.setLocalScale(AnimationClip::sample(t.scale, clipTime, c.interpolation));
    }
}

void Animation::onFrame() {
    if (!m_playing || m_clipIndex < 0 || m_clipIndex >= static_cast<int>(clips.size())) return;
    const GameTime& clock = engine().time();
    if (clock.frameCount() == m_startFrame) return;  // started during this frame: it shows its first pose
    const AnimationClip& c = clips[static_cast<size_t>(m_clipIndex)];
    // A negative speed counts as 0: the clip holds still and does not run backwards.
    double step = static_cast<double>(clock.deltaTime()) * std::max(0.0f, speed);
    double len = c.length();
    double before = m_time;
    m_time += step;
    bool ended = c.wrap == AnimationWrap::Once && m_time >= len;
    if (rootMotion) {
        // Walk only for the part of the step that the clip was still playing.
        double walked = ended ? std::max(0.0, len - before) : step;
        // For a Once clip of length 1 at time 0.9, with speed 2 and a frame of 0.1 s, the step is
        // 0.2 but only 0.1 of the clip remains; divided by 2, that is 0.05 s of walking.
        if (speed > 0) walked /= speed;  // the walk follows game time, not the playback rate
        transform().translate(Vector3{0, 0, static_cast<float>(walked) * rootMotionSpeed}, Space::Self);
    }
    // The pose comes before playback is switched off, so a Once clip finishes exactly on its last
    // keys even when the step overshoots the end.
    applyPose(c, wrapTime(c));
    if (ended) m_playing = false;
}

// ---- data -------------------------------------------------------------------------------------

namespace {

std::string readVector(const DataValue& v, Vector3& out, FieldContext& ctx) {
    return FieldTraits<Vector3>::read(v, out, ctx);
}

// Refusing unknown members turns a misspelt name into an error instead of a silently ignored
// setting.
std::string unknownMember(const DataValue& v, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : v.members())
        if (std::find(known.begin(), known.end(), key) == known.end())
            return "unknown member \"" + key + "\"";
    return {};
}

std::string readKeys(const DataValue* v, std::vector<AnimationKey>& out, FieldContext& ctx,
                     const char* what) {
    out.clear();
    // An absent channel is valid and leaves no keys, which applyPose takes as "do not touch this
    // property".
    if (!v) return {};
    std::string e = FieldTraits<std::vector<AnimationKey>>::read(*v, out, ctx);
    if (!e.empty()) return std::string(what) + ": " + e;
    // Equal times are allowed and make a jump; only a step back is refused. Times 0, 1, 0.5 report
    // that key 2 comes before key 1.
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i].time < out[i - 1].time)
            return std::string(what) + ": key " + std::to_string(i) + " comes before key " +
                   std::to_string(i - 1);
    return {};
}

}  // namespace

std::string FieldTraits<AnimationKey>::read(const DataValue& v, AnimationKey& out, FieldContext& ctx) {
    if (v.isArray() && v.size() == 4) {
        for (size_t i = 0; i < 4; ++i)
            if (!v[i].isNumber()) return expectedError("[time, x, y, z]", v);
        out.time = static_cast<float>(v[0].asFloat());
        out.value = {static_cast<float>(v[1].asFloat()), static_cast<float>(v[2].asFloat()),
                     static_cast<float>(v[3].asFloat())};
        return {};
    }
    if (v.isObject()) {
        std::string e = unknownMember(v, {"time", "value"});
        if (!e.empty()) return e;
        const DataValue* t = v.find("time");
        const DataValue* val = v.find("value");
        if (!t || !t->isNumber()) return "a key needs a number \"time\"";
        if (!val) return "a key needs a \"value\"";
        out.time = static_cast<float>(t->asFloat());
        return readVector(*val, out.value, ctx);
    }
    return expectedError("[time, x, y, z] or {\"time\": …, \"value\": […]}", v);
}

// Writes the short array form whichever form was read.
DataValue FieldTraits<AnimationKey>::write(const AnimationKey& k) {
    DataValue a = DataValue::array();
    a.push(k.time);
    a.push(k.value.x);
    a.push(k.value.y);
    a.push(k.value.z);
    return a;
}

std::string FieldTraits<AnimationTrack>::read(const DataValue& v, AnimationTrack& out, FieldContext& ctx) {
    if (!v.isObject()) return expectedError("a track object", v);
    std::string e = unknownMember(v, {"path", "position", "rotation", "scale"});
    if (!e.empty()) return e;
    // Clears what an earlier read left, so members absent from the data get their defaults.
    out = {};
    if (const DataValue* p = v.find("path")) {
        if (!p->isString()) return "path: " + expectedError("a string", *p);
        out.path = p->asString();
    }
    for (auto [name, keys] : {std::pair{"position", &out.position}, std::pair{"rotation", &out.rotation},
                              std::pair{"scale", &out.scale}}) {
        e = readKeys(v.find(name), *keys, ctx, name);
        if (!e.empty()) return e;
    }
    return {};
}

DataValue FieldTraits<AnimationTrack>::write(const AnimationTrack& t) {
    DataValue o = DataValue::object();
    o.set("path", t.path);
    // Empty channels are left out; reading them back as absent gives the same empty list.
    if (!t.position.empty()) o.set("position", FieldTraits<std::vector<AnimationKey>>::write(t.position));
    if (!t.rotation.empty()) o.set("rotation", FieldTraits<std::vector<AnimationKey>>::write(t.rotation));
    if (!t.scale.empty()) o.set("scale", FieldTraits<std::vector<AnimationKey>>::write(t.scale));
    return o;
}

std::string FieldTraits<AnimationClip>::read(const DataValue& v, AnimationClip& out, FieldContext& ctx) {
    if (!v.isObject()) return expectedError("a clip object", v);
    std::string e = unknownMember(v, {"name", "wrap", "interpolation", "tracks"});
    if (!e.empty()) return e;
    out = {};
    if (const DataValue* n = v.find("name")) {
        if (!n->isString()) return "name: " + expectedError("a string", *n);
        out.name = n->asString();
    }
    if (const DataValue* w = v.find("wrap"))
        if (e = FieldTraits<AnimationWrap>::read(*w, out.wrap, ctx); !e.empty()) return "wrap: " + e;
    if (const DataValue* i = v.find("interpolation"))
        if (e = FieldTraits<AnimationInterpolation>::read(*i, out.interpolation, ctx); !e.empty())
            return "interpolation: " + e;
    // Each level puts its member name in front of the error, so the final text leads from the clip
    // down to the faulty key.
    if (const DataValue* t = v.find("tracks"))
        if (e = FieldTraits<std::vector<AnimationTrack>>::read(*t, out.tracks, ctx); !e.empty())
            return "tracks: " + e;
    return {};
}

DataValue FieldTraits<AnimationClip>::write(const AnimationClip& c) {
    DataValue o = DataValue::object();
    o.set("name", c.name);
    o.set("wrap", FieldTraits<AnimationWrap>::write(c.wrap));
    o.set("interpolation", FieldTraits<AnimationInterpolation>::write(c.interpolation));
    o.set("tracks", FieldTraits<std::vector<AnimationTrack>>::write(c.tracks));
    return o;
}

}  // namespace rw
