#pragma once
// A TrueType font (DejaVu Sans) with metrics for layout and glyph bitmaps rasterised on demand at
// the pixel size they are shown at, so text stays crisp at any canvas scale. The glyphs of every
// pixel size share a few atlas pages.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace rw {

class GlyphPage;

/// A rectangle of a page's pixels (0, 0 top left); empty when its width or height is 0.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    /// Grows to cover `other` as well.
    void add(const PixelRect& other);
    bool operator==(const PixelRect&) const = default;
};

/// One rasterised glyph.
struct GlyphBitmap {
    /// The page that holds it; nullptr for a glyph without pixels (a space).
    GlyphPage* page = nullptr;
    /// Rectangle in the page, pixels (0, 0 top left of the bitmap).
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
    /// Offset of the bitmap's top-left corner from the pen position on the baseline, pixels, y down.
    int offsetX = 0, offsetY = 0;
};

/// One page of the glyph atlas that every pixel size shares: a single-channel coverage bitmap
/// filled shelf by shelf (a shelf holds glyphs of about one height, whatever their size).
class GlyphPage {
public:
    static constexpr int kSize = 1024;
    GlyphPage();

    /// kSize × kSize coverage values (0 … 255), row 0 at the top. Texel (0, 0) is solid, so an
    /// untextured shape may share the page.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    /// Bumped at every change of the pixels.
    uint64_t version() const { return m_version; }
    /// The pixels changed since the last call (what the renderer uploads), then forgets them.
    PixelRect takeChanged();
    /// What names the page's texture in the renderer.
    uint64_t serial() const { return m_serial.value(); }

    /// Finds room for a `width` × `height` bitmap (with a one-pixel gap to its neighbours); false
    /// when the page has none. `x`, `y`: its top-left corner.
    bool reserve(int width, int height, int& x, int& y);
    /// Where a bitmap reserved at (x, y) is drawn (row stride kSize), marking its rectangle changed.
    uint8_t* beginWrite(int x, int y, int width, int height);
    /// Empties the page (every pixel 0 but the solid texel).
    void clear();

private:
    struct Shelf {
        int y = 0, height = 0, nextX = 1;
    };
    std::vector<uint8_t> m_pixels;
    std::vector<Shelf> m_shelves;
    int m_nextShelfY = 1;
    uint64_t m_version = 0;
    PixelRect m_changed;
    TextureSerial m_serial;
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

    /// `codepoint` rasterised at a pixel size (1 … 256), into a page with room (a new page when
    /// every page is full). nullptr only when even kMaxPages pages cannot hold it. The bitmap stays
    /// where it is until the next beginFrame().
    const GlyphBitmap* glyph(uint32_t codepoint, int pixelSize);
    /// True when `codepoint` at `pixelSize` is rasterised already.
    bool hasGlyph(uint32_t codepoint, int pixelSize) const;

    /// The start of a frame (before anything of it is drawn): when more pages are in use than the
    /// page limit, every glyph is dropped and the pages emptied but one; the glyphs the frame
    /// shows are rasterised again as it draws. Never done mid-frame, so a draw list already made
    /// stays valid until the next frame starts.
    void beginFrame();
    /// Pages kept across frames (more are made within a frame when needed). Default 4 (4 MB).
    static constexpr int kDefaultPageLimit = 4;
    /// No more pages than this are ever made; a glyph that finds no room in them is not drawn.
    static constexpr int kMaxPages = 16;
    int pageLimit() const { return m_pageLimit; }
    void setPageLimit(int pages);
    /// How many times beginFrame() emptied the pages.
    int clears() const { return m_clears; }

    const std::vector<std::unique_ptr<GlyphPage>>& pages() const { return m_pages; }
    size_t glyphCount() const { return m_glyphs.size(); }

private:
    Font();
    GlyphPage* pageWithRoom(int width, int height, int& x, int& y);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_path;
    // Keyed by pixel size << 32 | code point.
    std::unordered_map<uint64_t, GlyphBitmap> m_glyphs;
    std::vector<std::unique_ptr<GlyphPage>> m_pages;
    int m_pageLimit = kDefaultPageLimit;
    int m_clears = 0;
    bool m_clearedAtLastFrameStart = false;
    bool m_warnedFull = false;
};

/// Decodes UTF-8 (invalid bytes become U+FFFD).
void decodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace rw
