/*
 * Turns a UTF-8 string into glyph quads in two stages. layoutIn() decodes the text and has
 * layoutText() break it into lines and compute pen positions in element units, and keeps the
 * result until one of the inputs it compares changes. populate() then passes that layout to
 * emitGlyphs() once for each copy to draw (shadow, outline, main text), which picks a bitmap size
 * for the current screen scale and places the quads. Moving or scaling an element whose rectangle
 * stays the same therefore reuses the layout and only repeats the second stage.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

namespace rw {

RW_COMPONENT(Text) {
    r.base<Graphic>();
    r.field("text", &Text::text);
    r.field("fontSize", &Text::fontSize);
    r.field("alignment", &Text::alignment);
    r.field("wrap", &Text::wrap);
    r.field("bestFit", &Text::bestFit);
    r.field("minSize", &Text::minSize);
    r.field("maxSize", &Text::maxSize);
    r.field("lineSpacing", &Text::lineSpacing);
    r.field("outline", &Text::outline);
    r.field("outlineColor", &Text::outlineColor);
    r.field("outlineDistance", &Text::outlineDistance);
    r.field("shadow", &Text::shadow);
    r.field("shadowColor", &Text::shadowColor);
    r.field("shadowDistance", &Text::shadowDistance);
    // Only replaces the string; layoutIn() notices the difference by comparing, so nothing has to
    // be invalidated.
    r.op("SetText", &Text::setText);
}

namespace {

// Adds advances and pair kerning just as the pen loop in layoutText() does; the two must agree, or
// centred and right-aligned lines shift.
float measure(const Font& font, const uint32_t* cps, size_t n, float size) {
    float w = 0;
    // Trailing spaces do not count for alignment or fitting.
    while (n > 0 && cps[n - 1] == ' ') --n;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) w += font.kerning(cps[i - 1], cps[i], size);
        w += font.advance(cps[i], size);
    }
    return w;
}

}  // namespace

void Text::layoutText(const Font& font, const std::vector<uint32_t>& cps, float size, const Rect& rect,
                      TextAlignment alignment, bool wrap, float lineSpacing, TextLayout& out) {
    out.glyphs.clear();
    out.size = size;
    out.width = out.height = 0;
    out.lineCount = 0;
    out.fits = true;

    // Break into lines: (first, count) ranges of `lines`' own code point buffer.
    struct Line {
        size_t first, count;
    };
    // Kept between calls to save allocations, as best fit may lay the same text out dozens of
    // times in a row.
    thread_local std::vector<uint32_t> buffer;
    thread_local std::vector<Line> lines;
    thread_local std::vector<uint32_t> current;
    buffer.clear();
    lines.clear();
    current.clear();
    // The small allowance keeps rounding errors from wrapping a line that exactly fills the
    // rectangle.
    const float limit = rect.width + 0.01f;
    auto pushLine = [&](const uint32_t* p, size_t n) {
        lines.push_back({buffer.size(), n});
        buffer.insert(buffer.end(), p, p + n);
    };
    float width = 0;
    // Runs one step past the end to push the last line, so an empty text still yields one empty
    // line and a final newline adds another.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            pushLine(current.data(), current.size());
            current.clear();
            width = 0;
            continue;
        }
        uint32_t cp = cps[i];
        float add = font.advance(cp, size) + (current.empty() ? 0 : font.kerning(current.back(), cp, size));
        // A space never starts a new line; it may hang over the edge, where measure() ignores it.
        // A line's first glyph is accepted even when it is too wide, so each line makes progress.
        if (wrap && !current.empty() && cp != ' ' && width + add > limit) {
            auto space = std::find(current.rbegin(), current.rend(), static_cast<uint32_t>(' '));
            if (space != current.rend()) {
                // A reverse iterator is turned into an index: in "ab cd" the space is 2 steps from
                // the back, so 5 - 2 - 1 = 2. "ab" becomes a line, the space is dropped and "cd"
                // is carried over.
                size_t cut = static_cast<size_t>(current.rend() - space) - 1;  // index of that space
                pushLine(current.data(), cut);
                current.erase(current.begin(), current.begin() + static_cast<long>(cut) + 1);
            } else {
                pushLine(current.data(), current.size());
                current.clear();
            }
            current.push_back(cp);
            // Measured afresh, because the carried glyphs now start at the left without the
            // kerning and width of what came before.
            width = measure(font, current.data(), current.size(), size);
            continue;
        }
        current.push_back(cp);
        width += add;
    }

    const float lineH = font.lineHeight(size) * lineSpacing;
    const float asc = font.ascent(size), desc = font.descent(size);
    out.lineCount = static_cast<int>(lines.size());
    // Line advances lie between baselines, so there is one fewer than lines: 3 lines with an
    // advance of 20, ascent 12 and descent -4 are 2 × 20 + 16 = 56 high.
    out.height = lines.empty() ? 0 : (static_cast<float>(lines.size()) - 1) * lineH + (asc - desc);
    // Relies on the order of TextAlignment, three columns to a row: MiddleRight is 5, giving row 1
    // and column 2.
    int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
    // y points up. A block too tall for the rectangle spills out at the bottom, at both ends or at
    // the top, depending on the row.
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + out.height * 0.5f : rect.y + out.height;
    float baseline = top - asc;
    for (const Line& l : lines) {
        const uint32_t* p = buffer.data() + l.first;
        float w = measure(font, p, l.count, size);
        out.width = std::max(out.width, w);
        float x = col == 0 ? rect.x : col == 1 ? rect.center().x - w * 0.5f : rect.xMax() - w;
        for (size_t i = 0; i < l.count; ++i) {
            if (i > 0) x += font.kerning(p[i - 1], p[i], size);
            out.glyphs.push_back({p[i], x, baseline});
            x += font.advance(p[i], size);
        }
        baseline -= lineH;
    }
    // Wrapping does not guarantee the width, since a single glyph can be wider than the rectangle.
    out.fits = out.height <= rect.height + 0.01f && out.width <= limit;
}

int Text::rasterSize(int screenSize, bool scaleChanging) {
    screenSize = std::clamp(screenSize, 1, 256);
    if (!scaleChanging || screenSize <= kFirstRasterStep) return screenSize;
    // Four steps an octave, the smallest step at or above the size: the bitmap is drawn at most a
    // sixth smaller than it was made, which a moving text does not show.
    for (int k = 1;; ++k) {
        // The steps above 12 run 15, 17, 21, 24, 29, 34, so a changing size of 18 uses 21.
        // Subtracting 1e-6 stops a rounding error from lifting an exact 24 to 25.
        int step = static_cast<int>(std::ceil(kFirstRasterStep * std::exp2(k / 4.0) - 1e-6));
        // Larger text is stretched from a 256 pixel bitmap.
        if (step >= screenSize) return std::min(step, 256);
    }
}

void Text::emitGlyphs(UiDrawList& out, Font& font, const TextLayout& layout, const Affine2& toScreen,
                      Vector2 offset, Color color, bool scaleChanging) {
    if (layout.glyphs.empty() || color.a <= 0) return;
    const int screenSize = static_cast<int>(std::lround(layout.size * toScreen.meanScale()));
    if (screenSize < 1) return;
    const int pixelSize = rasterSize(screenSize, scaleChanging);
    // Size 20 at scale 1.5 is 30 pixels tall, so k is 20 / 30 and a bitmap 15 pixels wide covers
    // 10 units. A stepped size of 34 gives a smaller k and the same size on screen.
    const float k = layout.size / static_cast<float>(pixelSize);  // element units per bitmap pixel
    // True without rotation, skew or mirroring; only then can bitmap pixels line up with screen
    // pixels.
    const bool axisAligned = toScreen.b == 0 && toScreen.c == 0 && toScreen.a > 0 && toScreen.d > 0;
    const float inv = 1.0f / GlyphPage::kSize;
    for (const TextLayout::Glyph& g : layout.glyphs) {
        if (g.codepoint == ' ') continue;
        const GlyphBitmap* bm = font.glyph(g.codepoint, pixelSize);
        // The glyph is left out but its space stays, because the pen positions come from the
        // layout.
        if (!bm || !bm->page) continue;
        float lx = g.x + offset.x + static_cast<float>(bm->offsetX) * k;
        float ly = g.baseline + offset.y - static_cast<float>(bm->offsetY) * k;  // top edge
        float w = static_cast<float>(bm->width) * k, h = static_cast<float>(bm->height) * k;
        float u0 = static_cast<float>(bm->atlasX) * inv, v0 = static_cast<float>(bm->atlasY) * inv;
        float u1 = static_cast<float>(bm->atlasX + bm->width) * inv,
              v1 = static_cast<float>(bm->atlasY + bm->height) * inv;
        UiTexture tex{nullptr, bm->page};
        Vector2 tl, tr, br, bl;
        if (axisAligned) {
            // Whole pixels keep the rasterised glyph sharp.
            Vector2 p = toScreen.apply({lx, ly});
            // Only the corner is rounded; rounding width and height too would distort the glyph.
            p = {std::round(p.x), std::round(p.y)};
            float sw = w * toScreen.a, sh = h * toScreen.d;
            tl = p;
            tr = {p.x + sw, p.y};
            br = {p.x + sw, p.y - sh};
            bl = {p.x, p.y - sh};
        } else {
            tl = toScreen.apply({lx, ly});
            tr = toScreen.apply({lx + w, ly});
            br = toScreen.apply({lx + w, ly - h});
            bl = toScreen.apply({lx, ly - h});
        }
        out.quad(tex, {bl.x, bl.y, u0, v1, color}, {tl.x, tl.y, u0, v0, color}, {tr.x, tr.y, u1, v0, color},
                 {br.x, br.y, u1, v1, color});
    }
}

const TextLayout* Text::layoutIn(const Rect& rect) {
    Font* font = UiSystem::of(engine()).font();
    if (!font) return nullptr;
    const float scale = UiSystem::of(engine()).textScale();
    // Anything new that affects the layout has to be added both here and to the values stored at
    // the end, or changes to it go unnoticed.
    if (m_valid && m_cachedScale == scale && m_cachedText == text && m_cachedRect == rect &&
        m_cachedSize == fontSize && m_cachedMin == minSize && m_cachedMax == maxSize &&
        m_cachedAlign == alignment && m_cachedWrap == wrap && m_cachedBest == bestFit &&
        m_cachedSpacing == lineSpacing)
        return &m_layout;
    decodeUtf8(text, m_cps);
    if (bestFit) {
        // Rounds to whole sizes: at text scale 1.25, the range 10 to 40 becomes 13 to 50.
        auto scaled = [scale](int size) { return static_cast<int>(static_cast<float>(size) * scale + 0.5f); };
        int lo = std::max(1, scaled(std::min(minSize, maxSize))),
            hi = std::max(1, scaled(std::max(minSize, maxSize)));
        // Stays at the smallest size when nothing fits; the text then overflows and fits is false.
        int chosen = lo;
        // Goes from large to small, so the first size that fits is the largest.
        for (int s = hi; s >= lo; --s) {
            layoutText(*font, m_cps, static_cast<float>(s), rect, alignment, wrap, lineSpacing, m_layout);
            if (m_layout.fits) {
                chosen = s;
                break;
            }
        }
        if (!m_layout.fits || static_cast<int>(m_layout.size) != chosen)
            layoutText(*font, m_cps, static_cast<float>(chosen), rect, alignment, wrap, lineSpacing,
                       m_layout);
    } else {
        layoutText(*font, m_cps, std::max(1.0f, static_cast<float>(fontSize) * scale), rect, alignment, wrap,
                   lineSpacing, m_layout);
    }
    m_cachedScale = scale;
    m_cachedText = text;
    m_cachedRect = rect;
    m_cachedSize = fontSize;
    m_cachedMin = minSize;
    m_cachedMax = maxSize;
    m_cachedAlign = alignment;
    m_cachedWrap = wrap;
    m_cachedBest = bestFit;
    m_cachedSpacing = lineSpacing;
    m_valid = true;
    return &m_layout;
}

const TextLayout* Text::layout() {
    if (RectTransform* rt = rectTransform()) return layoutIn(rt->rect());
    // Without a RectTransform the rectangle is empty, so wrapped text gets about one glyph a line.
    return layoutIn(Rect{0, 0, 0, 0});
}

void Text::populate(UiDrawList& out, const Affine2& toScreen, const Rect& rect) {
    Color main = drawColor();
    if (main.a <= 0 || text.empty()) return;
    const TextLayout* l = layoutIn(rect);
    if (!l) return;
    Font* font = UiSystem::of(engine()).font();
    // A scale that differs from the last frame's is being animated (a pop-in, a pulse).
    const float screenScale = toScreen.meanScale();
    // The first draw has no earlier scale (-1) and uses its exact size; so does the first frame
    // after an animation stops, when two scales in a row are equal.
    const bool scaleChanging = m_lastScreenScale >= 0 && screenScale != m_lastScreenScale;
    m_lastScreenScale = screenScale;
    // With color.a 0.8 and a drawn alpha of 0.4 the factor is 0.5, so a shadow of alpha 0.5 fades
    // to 0.25 along with the text.
    float alphaScale =
        main.a / std::max(color.a, 1e-6f);  // tint and display alpha, applied to the effects too
    if (shadow) {
        Color c = shadowColor;
        c.a *= alphaScale;
        emitGlyphs(out, *font, *l, toScreen, shadowDistance, c, scaleChanging);
    }
    if (outline) {
        Color c = outlineColor;
        c.a *= alphaScale;
        // Four diagonal copies, one for each pair of signs, so the signs in outlineDistance make
        // no difference.
        for (Vector2 d :
             {Vector2{outlineDistance.x, outlineDistance.y}, Vector2{-outlineDistance.x, outlineDistance.y},
              Vector2{outlineDistance.x, -outlineDistance.y},
              Vector2{-outlineDistance.x, -outlineDistance.y}})
            emitGlyphs(out, *font, *l, toScreen, d, c, scaleChanging);
    }
    // Added last so that it covers the shadow and outline.
    emitGlyphs(out, *font, *l, toScreen, {0, 0}, main, scaleChanging);
}

}  // namespace rw
