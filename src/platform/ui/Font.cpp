/*
 * Loads a TrueType font through stb_truetype, scales its metrics to a requested size and
 * rasterises glyphs on demand into shared atlas pages. glyph() first looks in a cache keyed by
 * size and codepoint; on a miss it measures the glyph, reserves room on a page and draws it there.
 * Pages record which pixels changed, for whoever copies them elsewhere. beginFrame is the point
 * where pages and cache are emptied together, so glyph pointers must not be kept across it.
 * decodeUtf8 turns text into the codepoints these methods take.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace rw {

struct Font::Impl {
    // stb_truetype does not copy the file: `info` points into this buffer, which must stay
    // unchanged as long as the font is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float unitsPerSize = 1;  // font units per unit of size (ascent − descent)
};

Font::Font() : m_impl(std::make_unique<Impl>()) {}
// Defined here because destroying the implementation needs the complete Impl type.
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->m_path = path;
    // The file was opened at its end, so the position is its size; a failed tellg gives -1, which
    // the max below turns into an empty buffer.
    auto size = static_cast<std::streamsize>(in.tellg());
    in.seekg(0);
    f->m_impl->data.resize(static_cast<size_t>(std::max<std::streamsize>(size, 0)));
    if (size > 0 && !in.read(reinterpret_cast<char*>(f->m_impl->data.data()), size)) {
        error = "cannot read " + path;
        return nullptr;
    }
    auto& d = f->m_impl->data;
    // Index 0 also picks the first font of a collection file. Empty data skips the call, which
    // would read the header.
    int offset = d.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->m_impl->info, d.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->m_impl->info, &f->m_impl->ascent, &f->m_impl->descent, &f->m_impl->lineGap);
    // Descent is normally negative, so the difference is the full height. With ascent 1900 and
    // descent -500 the span is 2400, and ascent(24) gives 1900 * 24 / 2400 = 19.
    int span = f->m_impl->ascent - f->m_impl->descent;
    f->m_impl->unitsPerSize = span > 0 ? static_cast<float>(span) : 1.0f;
    return f;
}

std::vector<std::string> Font::searchPaths(const std::string& assetsDir) {
    std::vector<std::string> paths;
    if (!assetsDir.empty())
        paths.push_back((std::filesystem::path(assetsDir) / "fonts" / "DejaVuSans.ttf").string());
    // Where Debian's fonts-dejavu-core installs it, then a locally installed copy.
    paths.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    paths.push_back("/usr/local/share/fonts/DejaVuSans.ttf");
    return paths;
}

std::unique_ptr<Font> Font::loadDefault(const std::string& assetsDir, std::string& error) {
    return loadFirst(searchPaths(assetsDir), error);
}

// Returns the first file that loads. A file that exists but fails to load does not end the search;
// its reason goes into the final message.
std::unique_ptr<Font> Font::loadFirst(const std::vector<std::string>& paths, std::string& error) {
    std::string looked;
    for (const std::string& p : paths) {
        // With an error code, a path that cannot be examined counts as missing instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            std::string e;
            if (auto f = load(p, e)) return f;
            looked += (looked.empty() ? "" : ", ") + p + " (" + e + ")";
        } else {
            looked += (looked.empty() ? "" : ", ") + p;
        }
    }
    error = "the screen font DejaVuSans.ttf was not found; looked in: " + looked +
            " (install the package fonts-dejavu-core or put the file in the assets folder's fonts/)";
    return nullptr;
}

float Font::ascent(float size) const {
    return static_cast<float>(m_impl->ascent) * size / m_impl->unitsPerSize;
}
float Font::descent(float size) const {
    return static_cast<float>(m_impl->descent) * size / m_impl->unitsPerSize;
}
float Font::lineHeight(float size) const {
    return static_cast<float>(m_impl->ascent - m_impl->descent + m_impl->lineGap) * size /
           m_impl->unitsPerSize;
}

float Font::advance(uint32_t codepoint, float size) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&m_impl->info, static_cast<int>(codepoint), &adv, &lsb);
    return static_cast<float>(adv) * size / m_impl->unitsPerSize;
}

float Font::kerning(uint32_t left, uint32_t right, float size) const {
    int k = stbtt_GetCodepointKernAdvance(&m_impl->info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(k) * size / m_impl->unitsPerSize;
}

// Grows this rectangle to the bounding box of both. Empty ones are left out, as their zero
// position would stretch the box to the origin.
void PixelRect::add(const PixelRect& o) {
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    // The far edges must be computed before x and y are overwritten.
    int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    x = std::min(x, o.x);
    y = std::min(y, o.y);
    width = x1 - x;
    height = y1 - y;
}

GlyphPage::GlyphPage() : m_pixels(static_cast<size_t>(kSize) * kSize, 0) {
    // Pixel (0, 0) stays at 255 in every page; clear() restores it, and starts shelves at row 1
    // and glyphs at column 1 so that none covers it.
    m_pixels[0] = 255;
    m_changed = {0, 0, kSize, kSize};
}

PixelRect GlyphPage::takeChanged() {
    PixelRect r = m_changed;
    m_changed = {};
    return r;
}

// Finds room on a shelf, a horizontal strip filled from left to right, and returns the position in
// x and y. The 2 in the size check is the border before the glyph plus the gap after it.
bool GlyphPage::reserve(int width, int height, int& x, int& y) {
    // The gap of one pixel to the right and below keeps neighbours from bleeding into each other
    // when a glyph is drawn a little smaller or larger than its bitmap.
    if (width <= 0 || height <= 0 || width + 2 > kSize || height + 2 > kSize) return false;
    // The lowest shelf that takes it without wasting more than a quarter of its height.
    Shelf* best = nullptr;
    // A glyph 20 high accepts shelves from 20 to 20 + 5 + 2 = 27.
    for (Shelf& s : m_shelves)
        if (s.height >= height && s.height <= height + height / 4 + 2 && s.nextX + width + 1 <= kSize &&
            (!best || s.height < best->height))
            best = &s;
    // Heights 17 to 20 all give a shelf of 20. The cap keeps the rounding from pushing the tallest
    // permitted glyph off the page.
    if (!best) {
        // A new shelf, its height rounded up so that glyphs of about that height share it.
        int h = std::min((height + 3) / 4 * 4, kSize - 2);
        if (m_nextShelfY + h + 1 > kSize) return false;
        m_shelves.push_back({m_nextShelfY, h, 1});
        m_nextShelfY += h + 1;
        best = &m_shelves.back();
    }
    x = best->nextX;
    y = best->y;
    best->nextX += width + 1;
    return true;
}

// Marks the area as changed and returns its first pixel. The caller must step kSize bytes per row
// and stay inside the area it reserved.
uint8_t* GlyphPage::beginWrite(int x, int y, int width, int height) {
    m_changed.add({x, y, width, height});
    ++m_version;
    return &m_pixels[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)];
}

void GlyphPage::clear() {
    std::fill(m_pixels.begin(), m_pixels.end(), uint8_t{0});
    m_pixels[0] = 255;
    m_shelves.clear();
    m_nextShelfY = 1;
    m_changed = {0, 0, kSize, kSize};
    ++m_version;
}

GlyphPage* Font::pageWithRoom(int width, int height, int& x, int& y) {
    for (auto& page : m_pages)
        if (page->reserve(width, height, x, y)) return page.get();
    // Only the hard maximum stops a new page here; m_pageLimit is enforced by beginFrame, so
    // glyphs already handed out this frame stay valid.
    if (static_cast<int>(m_pages.size()) >= kMaxPages) return nullptr;
    // Over the page limit only until the next frame starts (see beginFrame).
    m_pages.push_back(std::make_unique<GlyphPage>());
    return m_pages.back()->reserve(width, height, x, y) ? m_pages.back().get() : nullptr;
}

const GlyphBitmap* Font::glyph(uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    // The size fills the upper 32 bits and the codepoint the lower, so the same character at two
    // sizes has two entries.
    const uint64_t key = static_cast<uint64_t>(pixelSize) << 32 | codepoint;
    if (auto found = m_glyphs.find(key); found != m_glyphs.end()) return &found->second;

    float scale = static_cast<float>(pixelSize) / m_impl->unitsPerSize;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&m_impl->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    GlyphBitmap g;
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.offsetX = x0;
    g.offsetY = y0;
    if (g.width > 0 && g.height > 0) {
        g.page = pageWithRoom(g.width, g.height, g.atlasX, g.atlasY);
        // A failure is not cached, so the glyph is tried again on the next request, while the
        // error is logged once.
        if (!g.page) {
            if (!m_warnedFull)
                Log::error("text: {} glyph pages are full; glyphs that do not fit are not drawn", kMaxPages);
            m_warnedFull = true;
            return nullptr;
        }
        // Passing the page width as the stride makes stb_truetype write each row straight into its
        // place in the page.
        stbtt_MakeCodepointBitmap(&m_impl->info, g.page->beginWrite(g.atlasX, g.atlasY, g.width, g.height),
                                  g.width, g.height, GlyphPage::kSize, scale, scale,
                                  static_cast<int>(codepoint));
    } else {
        // Glyphs without pixels, such as a space, are cached too, with zero size and no reserved
        // room.
        g.width = g.height = 0;
    }
    return &m_glyphs.emplace(key, g).first->second;
}

bool Font::hasGlyph(uint32_t codepoint, int pixelSize) const {
    return m_glyphs.count(static_cast<uint64_t>(pixelSize) << 32 | codepoint) != 0;
}

void Font::setPageLimit(int pages) {
    // At least 1, because beginFrame always keeps the first page.
    m_pageLimit = std::clamp(pages, 1, kMaxPages);
}

// Call before the frame's first glyph(). With a limit of 2 and 3 pages in use, the first call
// empties down to one page; if the next frame fills 3 again, the following call raises the limit
// to 3. A frame that fits in between resets the flag.
void Font::beginFrame() {
    if (static_cast<int>(m_pages.size()) <= m_pageLimit) {
        m_clearedAtLastFrameStart = false;
        return;
    }
    if (m_clearedAtLastFrameStart) {
        // The frame right after a clear needed more pages than the limit on its own: emptying
        // them every frame would rasterise its text again and again, so the limit grows instead.
        Log::info("text: one frame's glyphs need {} pages; keeping that many", m_pages.size());
        m_pageLimit = static_cast<int>(m_pages.size());
        m_clearedAtLastFrameStart = false;
        return;
    }
    // Cached glyphs point into the pages, so both must be emptied together.
    m_glyphs.clear();
    m_pages.resize(1);
    m_pages.front()->clear();
    ++m_clears;
    m_clearedAtLastFrameStart = true;
}

// Replaces the contents of `out` with the codepoints of `s`, putting U+FFFD where the bytes are
// malformed.
void decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        int len = 1;
        if (c < 0x80)
            cp = c;
        else if ((c >> 5) == 0x6)
            len = 2, cp = c & 0x1F;
        else if ((c >> 4) == 0xE)
            len = 3, cp = c & 0x0F;
        else if ((c >> 3) == 0x1E)
            len = 4, cp = c & 0x07;
        else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (len > 1) {
            // A sequence cut off by the end of the text yields a single U+FFFD and ends the
            // decoding.
            if (i + static_cast<size_t>(len) > s.size()) {
                out.push_back(0xFFFD);
                break;
            }
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
                if ((cc >> 6) != 0x2) ok = false;
                // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
                cp = (cp << 6) | (cc & 0x3F);
            }
            if (!ok) {
                out.push_back(0xFFFD);
                // Skips just the lead byte, so E2 41 42 yields U+FFFD, then A and B.
                ++i;
                continue;
            }
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
}

}  // namespace rw
