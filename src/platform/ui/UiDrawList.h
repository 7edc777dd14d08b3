#pragma once
// The triangles of one frame's screen widgets, in screen pixels (origin bottom left), batched by
// texture. Built headless too (tests look at the geometry); the renderer only uploads and draws it.

#include <cstdint>
#include <vector>

#include "platform/math/Vector.h"

namespace rw {

struct Sprite;
class GlyphPage;

/// A number naming one picture for the renderer's texture cache, never given twice in a process (a
/// copy gets a number of its own), so a picture freed and another made at the same address never
/// share a texture.
class TextureSerial {
public:
    TextureSerial() : m_value(next()) {}
    TextureSerial(const TextureSerial&) : m_value(next()) {}
    TextureSerial& operator=(const TextureSerial&) {
        m_value = next();
        return *this;
    }
    uint64_t value() const { return m_value; }

private:
    static uint64_t next();
    uint64_t m_value;
};

struct UiVertex {
    float x = 0, y = 0;
    /// Texture coordinates: u left → right, v top → bottom of the picture.
    float u = 0, v = 0;
    Color color;
};

/// What a run of triangles samples: a sprite's picture, a page of the glyph atlas (coverage), or
/// nothing (white).
struct UiTexture {
    const Sprite* sprite = nullptr;
    GlyphPage* glyphs = nullptr;
    bool operator==(const UiTexture&) const = default;
};

struct UiDrawCommand {
    UiTexture texture;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

class UiDrawList {
public:
    void clear() {
        vertices.clear();
        commands.clear();
    }
    /// Adds a triangle sampling `texture`.
    void triangle(const UiTexture& texture, const UiVertex& a, const UiVertex& b, const UiVertex& c);
    /// Adds a quad (two triangles a-b-c, a-c-d).
    void quad(const UiTexture& texture, const UiVertex& a, const UiVertex& b, const UiVertex& c,
              const UiVertex& d);
    /// The covered area of every triangle (tests).
    float area() const;

    std::vector<UiVertex> vertices;
    std::vector<UiDrawCommand> commands;

private:
    void use(const UiTexture& texture);
};

}  // namespace rw
