/*
 * Keeps meshes, materials and texture images in maps keyed by text, making each on first request
 * and handing out shared pointers, so equal requests get the same object. Failed requests are not
 * stored and run again next time. Textures arrive by two routes: painted on the calling thread, or
 * by one worker that fills m_painted, from which lookups copy the pointer into m_textures. The
 * mutex guards only what the worker shares, m_painted and m_painterDone; the other maps have no
 * lock, so their callers must stay on one thread.
 */
#include "platform/render/RenderResources.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/MeshGenerators.h"

namespace rw {

namespace {
// The same text for the same parameters whatever order the keys were written in.
std::string canonical(const DataValue& v) {
    // Members are sorted by key, so {b, a} and {a, b} give one cache key. A "generator" member is
    // left out at any depth, because mesh() already puts the generator's name in front. Arrays
    // keep their order, since there position carries meaning.
    if (v.isObject()) {
        std::vector<const std::pair<std::string, DataValue>*> members;
        for (const auto& m : v.members())
            if (m.first != "generator") members.push_back(&m);
        std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->first < b->first; });
        std::string out = "{";
        for (auto* m : members) out += DataValue(m->first).toJson() + ":" + canonical(m->second) + ",";
        return out + "}";
    }
    if (v.isArray()) {
        std::string out = "[";
        for (const DataValue& e : v.items()) out += canonical(e) + ",";
        return out + "]";
    }
    return v.toJson();
}
}  // namespace

RenderResources* RenderResources::current() {
    Engine* e = Engine::current();
    return e ? &e->system<RenderResources>() : nullptr;
}

MeshPtr RenderResources::mesh(std::string_view generator, const DataValue& params, std::string* error) {
    std::string key = std::string(generator) + canonical(params);
    if (auto it = m_meshes.find(key); it != m_meshes.end()) return it->second;
    std::string err;
    std::shared_ptr<Mesh> m = generateMesh(generator, params, err);
    if (!m) {
        if (error) *error = err;
        return nullptr;
    }
    m_meshes.emplace(std::move(key), m);
    return m;
}

size_t RenderResources::forgetUnusedMeshes() {
    return std::erase_if(m_meshes, [](const auto& entry) { return entry.second.use_count() == 1; });
}

MaterialPtr RenderResources::material(std::string_view name) {
    if (auto it = m_materials.find(name); it != m_materials.end()) return it->second;
    MaterialPtr m = makeBuiltInMaterial(name);
    if (m) m_materials.emplace(std::string(name), m);
    return m;
}

MaterialPtr RenderResources::defineMaterial(const std::string& name, const MaterialPtr& m) {
    if (auto it = m_materials.find(name); it != m_materials.end()) {
        // Copying into the existing object also overwrites its name, so the name is set again
        // afterwards. The pointer test skips copying a material onto itself.
        if (it->second != m) *it->second = *m;
        it->second->name = name;
        return it->second;
    }
    m->name = name;
    m_materials.emplace(name, m);
    return m;
}

RenderResources::~RenderResources() {
    // Destroying a thread that is still joinable ends the program, and the worker uses this
    // object's members until it returns.
    if (m_painter.joinable()) m_painter.join();
}

void RenderResources::paintTexturesInBackground() {
    // The thread stays joinable after its work is done, until the destructor joins it, so a second
    // call starts nothing.
    if (m_painter.joinable() || m_painterDone) return;
    m_painter = std::thread([this] {
        for (std::string_view name : textureNames()) {
            std::string err;
            std::shared_ptr<const TextureImage> image = generateTexture(name, err);
            // Locked only after the painting, so lookups never wait here for an image being
            // generated.
            std::lock_guard lock(m_paintMutex);
            m_painted.emplace(std::string(name), std::move(image));
            m_paintedOne.notify_all();
        }
        std::lock_guard lock(m_paintMutex);
        m_painterDone = true;
        m_paintedOne.notify_all();
    });
}

std::shared_ptr<const TextureImage> RenderResources::textureIfReady(std::string_view name) {
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second;
    std::lock_guard lock(m_paintMutex);
    if (auto it = m_painted.find(name); it != m_painted.end() && it->second) {
        m_textures.emplace(std::string(name), it->second);
        return it->second;
    }
    return nullptr;
}

void RenderResources::releaseTextureImage(std::string_view name) {
    if (auto it = m_textures.find(name); it != m_textures.end()) m_textures.erase(it);
    std::lock_guard lock(m_paintMutex);
    // The key stays with a null image, so a later texture() call finds the name counted, does not
    // wait, and paints it on the calling thread.
    if (auto it = m_painted.find(name); it != m_painted.end()) it->second.reset();
}

std::shared_ptr<const TextureImage> RenderResources::texture(std::string_view name, std::string* error) {
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second;
    if (m_painter.joinable()) {
        // A name the painter will reach: wait for it rather than paint it twice.
        bool known = std::find(textureNames().begin(), textureNames().end(), name) != textureNames().end();
        std::unique_lock lock(m_paintMutex);
        if (known) m_paintedOne.wait(lock, [&] { return m_painterDone || m_painted.count(name) > 0; });
        if (auto it = m_painted.find(name); it != m_painted.end() && it->second) {
            m_textures.emplace(std::string(name), it->second);
            return it->second;
        }
    }
    std::string err;
    std::shared_ptr<TextureImage> t = generateTexture(name, err);
    if (!t) {
        if (error) *error = err;
        return nullptr;
    }
    m_textures.emplace(std::string(name), t);
    return t;
}

}  // namespace rw
