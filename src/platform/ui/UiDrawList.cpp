#include "platform/ui/UiDrawList.h"

#include <atomic>
#include <cmath>

namespace rw {

uint64_t TextureSerial::next() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

void UiDrawList::use(const UiTexture& texture) {
    if (commands.empty() || !(commands.back().texture == texture)) {
        UiDrawCommand c;
        c.texture = texture;
        c.firstVertex = static_cast<uint32_t>(vertices.size());
        commands.push_back(c);
    }
}

void UiDrawList::triangle(const UiTexture& texture, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    // Drawn with alpha blending, a triangle whose corners are all fully transparent changes no
    // pixel: it costs the rasterizer its area for nothing (faded-out panels, hidden fades).
    if (a.color.a <= 0 && b.color.a <= 0 && c.color.a <= 0) return;
    use(texture);
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    commands.back().vertexCount += 3;
}

void UiDrawList::quad(const UiTexture& texture, const UiVertex& a, const UiVertex& b, const UiVertex& c,
                      const UiVertex& d) {
    triangle(texture, a, b, c);
    triangle(texture, a, c, d);
}

float UiDrawList::area() const {
    float sum = 0;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const UiVertex &a = vertices[i], &b = vertices[i + 1], &c = vertices[i + 2];
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

}  // namespace rw
