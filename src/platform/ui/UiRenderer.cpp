/*
 * Draws the frame's widget triangles with OpenGL. The overlay, called back by the render system,
 * has UiSystem build the draw list and hands it to UiRenderer, which sets up its GL objects on the
 * first list that has vertices, uploads the vertices and issues one draw call per non-empty
 * command. textureFor turns a command's texture into a GL name, uploading on first use, and
 * textures long unused are swept away. The GL calls need a current context.
 */
#include "platform/ui/UiRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/SceneBrowser.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

namespace rw {
namespace {

// Maps screen pixels to clip space: on a width of 1920, x = 0, 960 and 1920 become -1, 0 and 1.
// Both systems have y pointing up, so nothing is flipped.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 frag;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    frag = t * vColor;
}
)";

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error("screen widget shader: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint makeTexture(int w, int h, bool singleChannel, const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. With GL's default alignment of 4, a one-channel row 5 wide would be
    // read as taking 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, singleChannel ? GL_R8 : GL_RGBA8, w, h, 0,
                 singleChannel ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter expects mipmaps; with none uploaded the texture would be
    // incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    if (!m_ready || !SDL_GL_GetCurrentContext()) return;
    for (auto& [key, slot] : m_textures) glDeleteTextures(1, &slot.id);
    glDeleteTextures(1, &m_white);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

bool UiRenderer::init() {
    if (m_ready) return true;
    // A failure is remembered, so the shaders are not compiled and the error not logged again
    // every frame.
    if (m_failed) return false;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) {
        m_failed = true;
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::error("screen widget shader did not link");
        m_failed = true;
        return false;
    }
    m_uScreen = glGetUniformLocation(m_program, "uScreen");
    m_uTex = glGetUniformLocation(m_program, "uTex");
    m_uAlphaOnly = glGetUniformLocation(m_program, "uAlphaOnly");
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glBindVertexArray(m_vao);
    // Each glVertexAttribPointer call records the buffer bound at that moment, so this binding
    // comes first. Later glBufferData calls keep the same buffer name, and the set-up stays valid.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    m_white = makeTexture(1, 1, false, white);
    m_ready = true;
    return true;
}

unsigned UiRenderer::textureFor(const UiTexture& t, bool& alphaOnly) {
    alphaOnly = false;
    if (GlyphPage* page = t.glyphs) {
        alphaOnly = true;
        TextureSlot& slot = m_textures[page->serial()];
        slot.lastUsed = m_draws;
        if (!slot.id) {
            // The whole page is uploaded next, so the changed area gathered so far is taken and
            // dropped rather than sent again later.
            page->takeChanged();
            slot.id = makeTexture(GlyphPage::kSize, GlyphPage::kSize, true, page->pixels().data());
            slot.version = page->version();
            m_uploadedTexels += static_cast<size_t>(GlyphPage::kSize) * GlyphPage::kSize;
        } else if (slot.version != page->version()) {
            // Only the rows and columns that changed since the last upload.
            PixelRect r = page->takeChanged();
            if (!r.empty()) {
                glBindTexture(GL_TEXTURE_2D, slot.id);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                // The source is a window in a page kSize texels wide, so each row steps by kSize,
                // starting at r.y * kSize + r.x. The row length is context-wide state and goes
                // back to 0 afterwards, because makeTexture relies on packed rows.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, GlyphPage::kSize);
                glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RED, GL_UNSIGNED_BYTE,
                                page->pixels().data() + static_cast<size_t>(r.y) * GlyphPage::kSize + r.x);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                m_uploadedTexels += static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
            }
            slot.version = page->version();
        }
        return slot.id;
    }
    if (const Sprite* sprite = t.sprite) {
        // A white picture is kept as its alpha alone, sampled as the glyphs' coverage is.
        alphaOnly = sprite->channels == 1;
        TextureSlot& slot = m_textures[sprite->serial.value()];
        slot.lastUsed = m_draws;
        // A sprite is uploaded once for its serial; changed pixels show only under a new serial or
        // after the texture has been swept away.
        if (!slot.id) {
            slot.id = makeTexture(sprite->width, sprite->height, alphaOnly, sprite->pixels.data());
            m_uploadedTexels += static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height);
        }
        return slot.id;
    }
    return m_white;
}

void UiRenderer::deleteUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Frees what was last used more than kKeepUnusedDraws draws ago. If it is needed again,
        // textureFor finds no slot and uploads it in full.
        if (it->second.lastUsed + kKeepUnusedDraws < m_draws) {
            glDeleteTextures(1, &it->second.id);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool UiRenderer::draw(const UiDrawList& list, float screenW, float screenH) {
    m_drawCalls = 0;
    m_uploadedTexels = 0;
    ++m_draws;
    // Sweeps before the early return, and m_draws counts empty lists too, so textures also age
    // while no widget is on screen.
    if (m_ready && m_draws % kSweepEvery == 0) deleteUnusedTextures();
    if (list.vertices.empty()) return true;
    if (!init()) return false;
    glUseProgram(m_program);
    glUniform2f(m_uScreen, screenW, screenH);
    glUniform1i(m_uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    // The focus ring's quads run clockwise, which GL by default takes for back faces, so culling
    // could drop them.
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha stays right: half-transparent over
    // opaque gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // A new store each frame, of this frame's size: the driver need not wait for the last frame's
    // draws, and holds no more than the list of the frame at hand (a busy screen's high mark would
    // otherwise stay for the rest of the run).
    const auto bytes = static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex));
    glBufferData(GL_ARRAY_BUFFER, bytes, list.vertices.data(), GL_STREAM_DRAW);
    // Neither 0 nor 1, so the first command sets the uniform whatever the last frame left in it.
    int lastAlphaOnly = -1;
    for (const UiDrawCommand& c : list.commands) {
        if (c.vertexCount == 0) continue;
        bool alphaOnly = false;
        GLuint tex = textureFor(c.texture, alphaOnly);
        glBindTexture(GL_TEXTURE_2D, tex);
        if (static_cast<int>(alphaOnly) != lastAlphaOnly) {
            glUniform1i(m_uAlphaOnly, alphaOnly ? 1 : 0);
            lastAlphaOnly = alphaOnly ? 1 : 0;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(c.vertexCount));
        ++m_drawCalls;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    return true;
}

// ---- the overlay -------------------------------------------------------------------------------

UiOverlay::UiOverlay(Engine& engine, RenderSystem& renderer)
    : m_engine(engine), m_renderSystem(&renderer), m_renderer(std::make_unique<UiRenderer>()) {
    // The callback captures this, so shutDown(true) must take it out while the render system
    // lives; the destructor's shutDown(false) leaves the render system alone.
    m_overlayId = renderer.addOverlay(100, [this](int w, int h) { draw(w, h); });
    m_inspector = std::make_unique<SceneBrowser>(engine);
}

void UiOverlay::shutDown(bool rendererAlive) {
    if (rendererAlive && m_renderSystem) m_renderSystem->removeOverlay(m_overlayId);
    m_renderSystem = nullptr;
    // Without a current GL context these free nothing on the GPU (the context took it all along).
    m_inspector.reset();
    m_renderer.reset();
}

UiOverlay::~UiOverlay() {
    shutDown(false);
}

void UiOverlay::draw(int widthPx, int heightPx) {
    UiSystem* ui = m_engine.findSystem<UiSystem>();
    if (!ui) return;
    ui->buildDrawList(m_list);
    const Screen& s = m_engine.screen();
    // Each axis falls back to the size passed in while the engine's screen size is not above zero,
    // since the vertex shader divides by it.
    float w = s.width > 0 ? static_cast<float>(s.width) : static_cast<float>(widthPx);
    float h = s.height > 0 ? static_cast<float>(s.height) : static_cast<float>(heightPx);
    m_renderer->draw(m_list, w, h);
    m_inspector->draw(widthPx, heightPx);
}

}  // namespace rw
