/*
 * Holds the current values in an array indexed by the enumeration and pushes each change to the
 * system it governs. Stored values that do not fit fall back to the default and set refuses those
 * out of range, so the array stays within its ranges, which the casts and choice lookups rely on.
 * Both load and set write the array before calling apply, because apply reads the value from
 * there. The render scale also depends on the window's size, which onRenderPhase watches
 * separately.
 */
#include "game/settings/PlayerSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleSettings.h"

namespace {

constexpr size_t kCount = static_cast<size_t>(Setting::Count);
static_assert(std::size(PlayerSettings::kSettings) == kCount, "every setting is declared once");

// info() uses the enumeration value as an index into kSettings, so a row out of place would hand
// out another setting's range and name. Checked at compile time.
constexpr bool declaredInOrder() {
    for (size_t i = 0; i < kCount; ++i)
        if (static_cast<size_t>(PlayerSettings::kSettings[i].id) != i) return false;
    return true;
}
static_assert(declaredInOrder(), "kSettings lists the settings in the order of the enumeration");

}  // namespace

PlayerSettings::PlayerSettings(rw::Engine& engine) : EngineSystem(engine) {
    for (const SettingInfo& s : kSettings) m_values[static_cast<size_t>(s.id)] = s.defaultValue;
}

PlayerSettings& PlayerSettings::of(rw::Engine& engine) {
    // load runs only when this call creates the system; one created directly through engine.system
    // holds the defaults until load is called.
    if (auto* s = engine.findSystem<PlayerSettings>()) return *s;
    PlayerSettings& s = engine.system<PlayerSettings>();
    s.load();
    return s;
}

const SettingInfo& PlayerSettings::info(Setting setting) {
    return kSettings[static_cast<size_t>(setting)];
}

// `out` is left untouched when no name matches.
bool PlayerSettings::find(std::string_view name, Setting& out) {
    for (const SettingInfo& s : kSettings)
        if (s.name == name) {
            out = s.id;
            return true;
        }
    return false;
}

std::string PlayerSettings::storeKey(Setting setting) {
    return std::string(kKeyPrefix) + std::string(info(setting).name);
}

int PlayerSettings::readStored(const SettingInfo& s) const {
    const rw::SettingsStore& store = engine().system<rw::SettingsStore>();
    std::string key = std::string(kKeyPrefix) + std::string(s.name);
    if (!store.HasKey(key)) return s.defaultValue;
    // An int is told apart from another type by reading with two different fallbacks.
    int a = store.GetInt(key, INT_MIN), b = store.GetInt(key, INT_MAX);
    // A stored 40 reads as 40 both times, while a value of another type gives back the two
    // differing fallbacks.
    if (a != b) {
        rw::Log::error("setting \"{}\" is stored as something other than a whole number; using {}", key,
                       s.defaultValue);
        return s.defaultValue;
    }
    if (a < s.minimum || a > s.maximum) {
        rw::Log::error("setting \"{}\" is stored as {}, outside {} … {}; using {}", key, a, s.minimum,
                       s.maximum, s.defaultValue);
        return s.defaultValue;
    }
    return a;
}

void PlayerSettings::load() {
    for (const SettingInfo& s : kSettings) m_values[static_cast<size_t>(s.id)] = readStored(s);
    // A second pass, so nothing is applied while other settings still hold their earlier values.
    for (const SettingInfo& s : kSettings) apply(s.id);
}

bool PlayerSettings::set(Setting setting, int value) {
    const SettingInfo& s = info(setting);
    if (value < s.minimum || value > s.maximum) {
        rw::Log::error("setting \"{}\" cannot be {} (it is {} … {}); it stays {}", s.name, value, s.minimum,
                       s.maximum, get(setting));
        return false;
    }
    m_values[static_cast<size_t>(setting)] = value;
    apply(setting);
    // The store comes last: a failed write returns false, but the new value is already in effect
    // for this run.
    return engine().system<rw::SettingsStore>().SetInt(storeKey(setting), value);
}

// Only the sign of `direction` counts, and 0 steps forward.
void PlayerSettings::step(Setting setting, int direction) {
    const SettingInfo& s = info(setting);
    int value = get(setting);
    if (!s.choices[0].empty()) {
        int count = s.maximum - s.minimum + 1;
        // Adding count before the second % keeps the result from going negative. With the four
        // control styles, back from 0 gives (-1 % 4 + 4) % 4 = 3, and forward from 3 gives 4 % 4 =
        // 0.
        value = s.minimum + ((value - s.minimum + (direction < 0 ? -1 : 1)) % count + count) % count;
    } else {
        // The frame rate cap at 240 plus 30 stays 240; the sensitivity at 25 minus 25 stays 25.
        value = std::clamp(value + (direction < 0 ? -s.step : s.step), s.minimum, s.maximum);
    }
    set(setting, value);
}

std::string PlayerSettings::displayValue(Setting setting) const {
    const SettingInfo& s = info(setting);
    int value = get(setting);
    // The first choice belongs to the minimum, so the value is shifted to start at 0.
    if (!s.choices[0].empty()) return std::string(s.choices[static_cast<size_t>(value - s.minimum)]);
    if (setting == Setting::FrameRateCap) return value == 0 ? "No cap" : std::to_string(value) + " fps";
    return std::to_string(value) + " %";
}

// Low and Medium override a default RenderQuality and High returns it unchanged, so a field they
// do not set keeps its default at every quality.
rw::RenderQuality PlayerSettings::renderQuality(GraphicsQuality quality) {
    rw::RenderQuality q;
    switch (quality) {
        case GraphicsQuality::Low:
            q.shadowMapLimit = 0;
            q.particleShare = 0.35f;
            q.drawDistanceShare = 0.45f;
            q.antialiasing = false;
            break;
        case GraphicsQuality::Medium:
            q.shadowMapLimit = 1024;
            q.particleShare = 0.7f;
            q.drawDistanceShare = 0.7f;
            q.antialiasing = false;
            break;
        case GraphicsQuality::High:
            break;  // everything the scene asks for
    }
    return q;
}

// Low with an automatic scale of 0.75 gives 0.525, or 10.5 twentieths, which rounds down to 0.5.
// The small 1e-3 keeps a product meant to be a whole number of twentieths, such as 0.85 * 20 = 17,
// from dropping a step through float rounding.
float PlayerSettings::renderScale(GraphicsQuality quality, float automaticScale) {
    float share = 1;
    switch (quality) {
        case GraphicsQuality::Low:
            share = 0.7f;
            break;
        case GraphicsQuality::Medium:
            share = 0.85f;
            break;
        case GraphicsQuality::High:
            return 0;  // the renderer's own choice
    }
    // In steps of 1/20, as the automatic choice, so a resized window keeps its view buffer longer.
    float scale = std::floor(automaticScale * share * 20.0f + 1e-3f) / 20.0f;
    return std::clamp(scale, rw::RenderSystem::kMinRenderScale, 1.0f);
}

void PlayerSettings::keepRenderScale(float scale) {
    // A negative, infinite or NaN scale counts as 0, so the quality chooses again.
    m_keptRenderScale = std::isfinite(scale) && scale > 0 ? scale : 0;
    applyRenderScale();
}

void PlayerSettings::applyRenderScale() {
    rw::RenderSystem& render = engine().system<rw::RenderSystem>();
    rw::Window* window = render.window();
    // The size is recorded before the kept scale returns early; otherwise onRenderPhase would see
    // a change every frame and apply again. With no window it is 0 x 0.
    m_scaledWidth = window ? window->drawableWidth() : 0;
    m_scaledHeight = window ? window->drawableHeight() : 0;
    if (m_keptRenderScale > 0) {
        render.setRenderScale(m_keptRenderScale);
        return;
    }
    // The automatic choice for this window is what the renderer picks with no scale set.
    render.setRenderScale(0);
    // Measured after the reset to 0, so that a share is not taken of an already reduced scale:
    // 0.85 would become 0.85 * 0.85 on the next resize.
    const float automatic = render.effectiveRenderScale(m_scaledWidth, m_scaledHeight);
    render.setRenderScale(renderScale(graphicsQuality(), automatic));
}

void PlayerSettings::onRenderPhase() {
    rw::Window* window = engine().system<rw::RenderSystem>().window();
    if (window && (window->drawableWidth() != m_scaledWidth || window->drawableHeight() != m_scaledHeight))
        applyRenderScale();
}

void PlayerSettings::apply(Setting setting) {
    rw::Engine& e = engine();
    int value = get(setting);
    switch (setting) {
        case Setting::MusicVolume:
            e.system<rw::AudioSystem>().setGroupVolume(rw::AudioGroup::Music,
                                                       static_cast<float>(value) / 100.0f);
            break;
        case Setting::EffectsVolume:
            e.system<rw::AudioSystem>().setGroupVolume(rw::AudioGroup::Effects,
                                                       static_cast<float>(value) / 100.0f);
            break;
        case Setting::ControlStyle:
            // The number is cast straight to the enumeration, so the order of the choices in
            // kSettings must agree with VehicleControlType.
            rw::VehicleSettings::load(e).controlType = static_cast<rw::VehicleControlType>(value);
            break;
        case Setting::SteeringSensitivity:
            rw::VehicleSettings::load(e).steeringSensitivity = static_cast<float>(value) / 100.0f;
            break;
        case Setting::AutoAccelerate:
            rw::VehicleSettings::load(e).autoAccelerate = value == 1;
            break;
        case Setting::GraphicsQuality:
            e.system<rw::RenderSystem>().setQuality(renderQuality(static_cast<GraphicsQuality>(value)));
            applyRenderScale();
            break;
        case Setting::FrameRateCap:
            // Without a window the value is still kept and stored, but nothing is applied.
            if (rw::Window* w = e.system<rw::RenderSystem>().window()) w->setFrameRateCap(value);
            break;
        case Setting::Vsync:
            if (rw::Window* w = e.system<rw::RenderSystem>().window()) w->setVsync(value == 1);
            break;
        case Setting::Fullscreen:
            // When F11 has already switched the window and DesktopKeys records it through set, the
            // two agree here and the window is not switched again.
            if (rw::Window* w = e.system<rw::RenderSystem>().window(); w && w->fullscreen() != (value == 1))
                w->setFullscreen(value == 1);
            break;
        case Setting::TextSize:
            rw::UiSystem::of(e).setTextScale(textScale());
            break;
        case Setting::CameraAutoHeading:  // read when a level's camera would stop turning
        case Setting::ReducedMotion:      // read by whatever shakes the camera or slows time
        case Setting::ColourBlindSafe:    // read by whatever colours the route and the outcomes
        case Setting::Count:
            break;
    }
}
