#pragma once
// The player's settings: volumes, controls, camera, graphics, motion, colours and text size. Every
// setting is declared once in kSettings (its stored key, default and range) and kept in the
// progress store under "settings.<name>" as a whole number, so it survives a kill like the rest of
// the progress. They are read once, when the engine first asks for them (at start-up), and a stored
// value out of range or of another type gives the default with one log line (the stored value is
// left alone). A change is stored and applied at once: the volumes reach the audio system's groups,
// the controls the vehicle settings, the quality the renderer (with the 3D view's render scale,
// chosen again whenever the window's size changes), the display options the window. A render scale
// given on the command line (--render-scale, for measurements) is kept whatever the quality.
//
//   PlayerSettings& settings = PlayerSettings::of(engine());
//   settings.set(Setting::MusicVolume, 40);
//   if (settings.reducedMotion()) ...

#include <array>
#include <string>
#include <string_view>

#include "platform/core/EngineSystem.h"
#include "platform/render/RenderSystem.h"

enum class Setting {
    MusicVolume,
    EffectsVolume,
    ControlStyle,
    SteeringSensitivity,
    AutoAccelerate,
    CameraAutoHeading,
    GraphicsQuality,
    FrameRateCap,
    Vsync,
    Fullscreen,
    ReducedMotion,
    ColourBlindSafe,
    TextSize,
    Count
};

enum class GraphicsQuality { Low, Medium, High };

/// One setting: its key after the prefix, its first-run value, its range and the names of its
/// values when they are choices (shown on the settings panel and accepted from scene data).
struct SettingInfo {
    Setting id;
    std::string_view name;
    int defaultValue;
    int minimum;
    int maximum;
    /// Step of the panel's − and + buttons (choices step by 1 and wrap round).
    int step;
    /// Value names for choices (index = value), or empty for a number.
    std::array<std::string_view, 5> choices{};
};

class PlayerSettings : public rw::EngineSystem {
public:
    /// The common prefix of every stored settings key.
    static constexpr std::string_view kKeyPrefix = "settings.";

    // clang-format off
    static constexpr SettingInfo kSettings[] = {
        /// Music volume, per cent.
        {Setting::MusicVolume, "musicVolume", 100, 0, 100, 10},
        /// Effects volume (every sound but the music), per cent.
        {Setting::EffectsVolume, "effectsVolume", 100, 0, 100, 10},
        /// The on-screen control style (keyboard and gamepad always work alongside).
        {Setting::ControlStyle, "controlStyle", 0, 0, 3, 1, {"Buttons", "Steering wheel", "Tilt", "Keyboard only"}},
        /// How fast the steering follows the controls, per cent of the car's own rate.
        {Setting::SteeringSensitivity, "steeringSensitivity", 100, 25, 300, 25},
        /// One-touch driving: the car accelerates by itself; the player steers and brakes.
        {Setting::AutoAccelerate, "autoAccelerate", 0, 0, 1, 1, {"Off", "On"}},
        /// The follow camera turns behind the car for the first 5 s of a level, or for all of it.
        {Setting::CameraAutoHeading, "cameraAutoHeading", 0, 0, 1, 1, {"First 5 s", "Whole level"}},
        /// Shadows, particles, draw distance and antialiasing.
        {Setting::GraphicsQuality, "graphicsQuality", 2, 0, 2, 1, {"Low", "Medium", "High"}},
        /// Most frames a second (0: no cap beyond the display's).
        {Setting::FrameRateCap, "frameRateCap", 0, 0, 240, 30},
        /// Waits for the display between frames.
        {Setting::Vsync, "vsync", 1, 0, 1, 1, {"Off", "On"}},
        /// Full screen (also F11) or a window.
        {Setting::Fullscreen, "fullscreen", 0, 0, 1, 1, {"Window", "Full screen"}},
        /// No camera shake and no slow motion on jumps (the jump cameras still cut).
        {Setting::ReducedMotion, "reducedMotion", 0, 0, 1, 1, {"Off", "On"}},
        /// Route markers and outcome colours that differ in shape and brightness, not only hue.
        {Setting::ColourBlindSafe, "colourBlindSafe", 0, 0, 1, 1, {"Off", "On"}},
        /// Size of the screen texts, per cent.
        {Setting::TextSize, "textSize", 100, 80, 150, 10},
    };
    // clang-format on

    explicit PlayerSettings(rw::Engine& engine);

    /// The engine's settings, read from the store (and applied) the first time they are asked for.
    static PlayerSettings& of(rw::Engine& engine);

    static const SettingInfo& info(Setting setting);
    /// The setting whose name is `name` ("musicVolume"); false when there is none.
    static bool find(std::string_view name, Setting& out);
    /// "settings.musicVolume".
    static std::string storeKey(Setting setting);

    /// Reads every setting from the store again and applies them all.
    void load();
    /// The current value (always within the setting's range).
    int get(Setting setting) const { return m_values[static_cast<size_t>(setting)]; }
    /// Stores and applies a value. A value out of range is refused (false, with a log line) and
    /// nothing changes; false too when the store could not write (the value is still applied).
    bool set(Setting setting, int value);
    /// The next or previous value on the panel: numbers move by their step and stop at the ends,
    /// choices wrap round.
    void step(Setting setting, int direction);
    /// The value as the panel shows it ("70 %", "Whole level", "No cap").
    std::string displayValue(Setting setting) const;

    // Typed readers for the components that follow a setting.
    GraphicsQuality graphicsQuality() const {
        return static_cast<GraphicsQuality>(get(Setting::GraphicsQuality));
    }
    bool autoHeadingWholeLevel() const { return get(Setting::CameraAutoHeading) == 1; }
    bool reducedMotion() const { return get(Setting::ReducedMotion) == 1; }
    bool colourBlindSafe() const { return get(Setting::ColourBlindSafe) == 1; }
    float textScale() const { return static_cast<float>(get(Setting::TextSize)) / 100.0f; }

    /// What the renderer draws at each quality.
    static rw::RenderQuality renderQuality(GraphicsQuality quality);
    /// The 3D view's render scale at a quality, given the renderer's automatic choice for the
    /// window (1 on a graphics card, less on a software rasterizer): high keeps the automatic
    /// choice (0), medium and low draw 0.85 and 0.7 of its width and height, in steps of 0.05
    /// and never below the renderer's smallest scale.
    static float renderScale(GraphicsQuality quality, float automaticScale);

    /// Keeps the 3D view's render scale at `scale` whatever the quality (the command line's
    /// --render-scale); 0 gives the choice back to the quality.
    void keepRenderScale(float scale);

    /// Chooses the render scale again when the window's size has changed since the last choice.
    void onRenderPhase() override;

private:
    void apply(Setting setting);
    void applyRenderScale();
    int readStored(const SettingInfo& info) const;

    std::array<int, static_cast<size_t>(Setting::Count)> m_values{};
    float m_keptRenderScale = 0;
    int m_scaledWidth = -1, m_scaledHeight = -1;  // the drawable the render scale was chosen for
};
