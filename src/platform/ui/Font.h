#pragma once
// A TrueType font (DejaVu Sans) with metrics for layout and glyph bitmaps rasterised on demand
// into one atlas per pixel size, so text stays crisp at any canvas scale.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

/// One rasterised glyph in an atlas.
struct GlyphBitmap {
    /// Rectangle in the atlas, pixels (0, 0 top left of the bitmap).
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
    /// Offset of the bitmap's top-left corner from the pen position on the baseline, pixels, y down.
    int offsetX = 0, offsetY = 0;
};

/// The glyphs of one pixel size: a single-channel coverage bitmap that grows as glyphs are added.
class FontAtlas {
public:
    static constexpr int kSize = 1024;
    int pixelSize = 0;
    /// kSize × kSize coverage values (0 … 255), row 0 at the top.
    std::vector<uint8_t> pixels;
    /// Bumped whenever glyphs are added (the renderer re-uploads the texture).
    uint64_t version = 0;

    std::map<uint32_t, GlyphBitmap> glyphs;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    bool full = false;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Loads a .ttf file; nullptr with the reason in `error`.
    static std::unique_ptr<Font> load(const std::string& path, std::string& error);
    /// The places the game's font is looked for, in order: the assets folder's fonts/DejaVuSans.ttf,
    /// then the system's DejaVu folders (package fonts-dejavu-core).
    static std::vector<std::string> searchPaths(const std::string& assetsDir);
    /// Loads DejaVu Sans from the first search path that has it; on failure `error` names every
    /// place that was looked in.
    static std::unique_ptr<Font> loadDefault(const std::string& assetsDir, std::string& error);
    /// Loads the first of `paths` that is a font; on failure `error` names every path tried.
    static std::unique_ptr<Font> loadFirst(const std::vector<std::string>& paths, std::string& error);

    const std::string& path() const { return m_path; }

    // Metrics for a font size in any unit (the size is the height from descender to ascender).
    float ascent(float size) const;
    float descent(float size) const;  ///< negative: below the baseline
    float lineHeight(float size) const;
    float advance(uint32_t codepoint, float size) const;
    float kerning(uint32_t left, uint32_t right, float size) const;

    /// The atlas of a pixel size (1 … 256), with `codepoint` rasterised into it.
    /// Returns nullptr for the bitmap when the atlas is full.
    const GlyphBitmap* glyph(uint32_t codepoint, int pixelSize, FontAtlas** atlasOut = nullptr);
    /// Every atlas made so far.
    const std::map<int, std::unique_ptr<FontAtlas>>& atlases() const { return m_atlases; }

private:
    Font();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
    std::map<int, std::unique_ptr<FontAtlas>> m_atlases;
};

/// Decodes UTF-8 (invalid bytes become U+FFFD).
void decodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace rw
