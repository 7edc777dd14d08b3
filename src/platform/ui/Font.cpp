#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace rw {

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    float unitsPerSize = 1;  // font units per unit of size (ascent − descent)
};

Font::Font() : m_impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->m_path = path;
    auto size = static_cast<std::streamsize>(in.tellg());
    in.seekg(0);
    f->m_impl->data.resize(static_cast<size_t>(std::max<std::streamsize>(size, 0)));
    if (size > 0 && !in.read(reinterpret_cast<char*>(f->m_impl->data.data()), size)) {
        error = "cannot read " + path;
        return nullptr;
    }
    auto& d = f->m_impl->data;
    int offset = d.empty() ? -1 : stbtt_GetFontOffsetForIndex(d.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->m_impl->info, d.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->m_impl->info, &f->m_impl->ascent, &f->m_impl->descent, &f->m_impl->lineGap);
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

std::unique_ptr<Font> Font::loadFirst(const std::vector<std::string>& paths, std::string& error) {
    std::string looked;
    for (const std::string& p : paths) {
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

const GlyphBitmap* Font::glyph(uint32_t codepoint, int pixelSize, FontAtlas** atlasOut) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    auto& slot = m_atlases[pixelSize];
    if (!slot) {
        slot = std::make_unique<FontAtlas>();
        slot->pixelSize = pixelSize;
        slot->pixels.assign(static_cast<size_t>(FontAtlas::kSize) * FontAtlas::kSize, 0);
        // A solid 1 × 1 texel at (0, 0) lets untextured shapes share the atlas.
        slot->pixels[0] = 255;
    }
    FontAtlas& atlas = *slot;
    if (atlasOut) *atlasOut = &atlas;
    auto found = atlas.glyphs.find(codepoint);
    if (found != atlas.glyphs.end()) return &found->second;
    if (atlas.full) return nullptr;

    float scale = static_cast<float>(pixelSize) / m_impl->unitsPerSize;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&m_impl->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    GlyphBitmap g;
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.offsetX = x0;
    g.offsetY = y0;
    if (g.width > 0 && g.height > 0) {
        // Shelf packing with a one-pixel gap so neighbours never bleed into each other.
        if (atlas.shelfX + g.width + 1 > FontAtlas::kSize) {
            atlas.shelfX = 1;
            atlas.shelfY += atlas.shelfHeight + 1;
            atlas.shelfHeight = 0;
        }
        if (atlas.shelfY + g.height + 1 > FontAtlas::kSize || g.width + 2 > FontAtlas::kSize) {
            atlas.full = true;
            return nullptr;
        }
        g.atlasX = atlas.shelfX;
        g.atlasY = atlas.shelfY;
        stbtt_MakeCodepointBitmap(
            &m_impl->info, &atlas.pixels[static_cast<size_t>(g.atlasY) * FontAtlas::kSize + g.atlasX],
            g.width, g.height, FontAtlas::kSize, scale, scale, static_cast<int>(codepoint));
        atlas.shelfX += g.width + 1;
        atlas.shelfHeight = std::max(atlas.shelfHeight, g.height);
        ++atlas.version;
    }
    return &atlas.glyphs.emplace(codepoint, g).first->second;
}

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
            if (i + static_cast<size_t>(len) > s.size()) {
                out.push_back(0xFFFD);
                break;
            }
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
                if ((cc >> 6) != 0x2) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            if (!ok) {
                out.push_back(0xFFFD);
                ++i;
                continue;
            }
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
}

}  // namespace rw
