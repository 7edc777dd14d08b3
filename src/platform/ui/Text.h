#pragma once
// Text on the screen, in DejaVu Sans: size in canvas units, alignment inside the element's
// rectangle, wrapping at spaces, best fit (the largest size between minSize and maxSize that fits
// the rectangle), and an optional outline and drop shadow. Glyphs are rasterised at the size they
// appear on the screen, so text stays crisp at any canvas scale; while a text's scale is being
// animated its glyphs come from a few stepped sizes instead, so that a pop-in does not rasterise
// (and keep) every size it passes through. Texts do not catch pointer presses unless hitTestable
// is set.

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace rw {

class Font;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// The result of laying out a text: pen positions of the glyphs in the element's units.
struct TextLayout {
    struct Glyph {
        uint32_t codepoint;
        float x;         ///< pen position on the baseline
        float baseline;  ///< baseline height
    };
    std::vector<Glyph> glyphs;
    int lineCount = 0;
    /// The widest line and the height of the block, element units.
    float width = 0, height = 0;
    /// The font size used (differs from fontSize with best fit).
    float size = 0;
    bool fits = true;
};

class Text : public Graphic {
public:
    Text() { hitTestable = false; }

    /// The string shown (UTF-8; "\n" starts a new line). Default "".
    std::string text;
    /// Size in canvas units (ascender to descender), times the screen's text scale
    /// (UiSystem::textScale). Default 14.
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    /// Breaks lines at spaces (and inside words longer than a line) to stay within the width. Default true.
    bool wrap = true;
    /// Picks the largest whole size between minSize and maxSize at which the text fits. Default false.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    /// Line advance as a multiple of the font's line height. Default 1.
    float lineSpacing = 1;
    /// A ring of copies behind the text in outlineColor, outlineDistance apart (units). Default off.
    bool outline = false;
    Color outlineColor{0, 0, 0, 0.5f};
    Vector2 outlineDistance{1, -1};
    /// One copy behind the text in shadowColor, moved by shadowDistance (units). Default off.
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vector2 shadowDistance{1, -1};

    void setText(std::string value) { text = std::move(value); }
    const std::string& getText() const { return text; }

    /// Lays the text out in the element's current rectangle (cached while nothing changes); nullptr
    /// when the font is missing.
    const TextLayout* layout();
    /// Lays out `cps` (decoded UTF-8) inside `rect` at `size` (exposed for tests and the overlay).
    static void layoutText(const Font& font, const std::vector<uint32_t>& cps, float size, const Rect& rect,
                           TextAlignment alignment, bool wrap, float lineSpacing, TextLayout& out);
    /// Adds glyph quads for a layout drawn at the screen size of `toScreen`, rasterised at
    /// rasterSize() of it.
    static void emitGlyphs(UiDrawList& out, Font& font, const TextLayout& layout, const Affine2& toScreen,
                           Vector2 offset, Color color, bool scaleChanging = false);
    /// The pixel size glyphs of text `screenSize` pixels tall are rasterised at: that size, or
    /// while the text's scale is changing, the next of four steps an octave above
    /// kFirstRasterStep (smaller sizes are their own step).
    static int rasterSize(int screenSize, bool scaleChanging);
    static constexpr int kFirstRasterStep = 12;

    void populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect) override;

private:
    const TextLayout* layoutIn(const Rect& rect);
    TextLayout m_layout;
    std::vector<uint32_t> m_cps;
    // What the cached layout was made from.
    float m_cachedScale = 1;
    std::string m_cachedText;
    Rect m_cachedRect;
    int m_cachedSize = -1, m_cachedMin = -1, m_cachedMax = -1;
    TextAlignment m_cachedAlign = TextAlignment::UpperLeft;
    bool m_cachedWrap = false, m_cachedBest = false, m_valid = false;
    float m_cachedSpacing = 0;
    float m_lastScreenScale = -1;  // the screen scale it was last drawn at
};

}  // namespace rw

RW_ENUM_NAMES(rw::TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
