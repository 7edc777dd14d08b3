/*
 * Keeps a mesh and its materials ready for drawing while the component is enabled, and converts
 * meshes to and from scene data. Material lookup has two steps: a non-null entry in the list wins,
 * otherwise the mesh's own default is used, cached per mesh id. Writing goes through a clone
 * tracked per slot, so shared materials stay untouched. World matrix, normal matrix and bounds are
 * cached as well, and rebuilt when the transform's change count or the mesh id differs.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshGenerators.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"

namespace rw {

RW_COMPONENT(MeshRenderer) {
    r.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
}

// An empty result means success. An object is handed on whole as the parameters, its "generator"
// key included.
std::string FieldTraits<MeshPtr>::read(const DataValue& v, MeshPtr& out, FieldContext&) {
    if (v.isNull()) {
        out = nullptr;
        return {};
    }
    std::string generator;
    const DataValue* params = nullptr;
    if (v.isString()) {
        generator = v.asString();
    } else if (v.isObject()) {
        const DataValue* g = v.find("generator");
        if (!g || !g->isString()) return "a mesh object needs \"generator\": a generator name";
        generator = g->asString();
        params = &v;
    } else {
        return expectedError("a mesh generator name or object", v);
    }
    std::string error;
    static const DataValue kNone;
    // Going through the current resources lets equal requests share one mesh; without them the
    // mesh is generated for this caller alone.
    if (RenderResources* res = RenderResources::current())
        out = res->mesh(generator, params ? *params : kNone, &error);
    else
        out = generateMesh(generator, params ? *params : kNone, error);
    return out ? std::string() : error;
}

DataValue FieldTraits<MeshPtr>::write(const MeshPtr& v) {
    if (!v) return DataValue();
    DataValue d;
    std::string err;
    if (!v->description.empty() && DataValue::parseJson(v->description, d, err)) return d;
    return DataValue("<mesh>");
}

MaterialPtr MeshRenderer::defaultMaterial(int index) const {
    uint64_t id = mesh ? mesh->id() : 0;
    // The emptiness test covers the first call without a mesh, when both ids are 0.
    if (m_defaultsFor != id || m_defaults.empty()) {
        m_defaults.clear();
        m_defaultsFor = id;
        RenderResources& res = engine().system<RenderResources>();
        if (mesh)
            for (const SubMesh& s : mesh->subMeshes) {
                MaterialPtr m = res.material(s.defaultMaterial);
                m_defaults.push_back(m ? m : res.material("Default"));
            }
        // The list must end up non-empty, because the clamp below subtracts 1 from its size. With
        // two defaults, index 5 gives entry 1.
        if (m_defaults.empty()) m_defaults.push_back(res.material("Default"));
    }
    return m_defaults[std::min<size_t>(static_cast<size_t>(index), m_defaults.size() - 1)];
}

MaterialPtr MeshRenderer::sharedMaterial(int index) const {
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) < materials.size() && materials[index]) return materials[index];
    return defaultMaterial(index);
}

void MeshRenderer::setSharedMaterial(int index, MaterialPtr m) {
    if (index < 0) return;
    if (materials.size() <= static_cast<size_t>(index)) materials.resize(index + 1);
    materials[index] = std::move(m);
    if (m_own.size() <= static_cast<size_t>(index)) m_own.resize(index + 1);
    // Clearing the flag makes the next material() call clone this material instead of writing into
    // it.
    m_own[index] = false;
}

int MeshRenderer::materialCount() const {
    size_t n = mesh ? mesh->subMeshes.size() : 0;
    return static_cast<int>(std::max(n, materials.size()));
}

Material& MeshRenderer::material(int index) {
    if (index < 0) index = 0;
    if (materials.size() <= static_cast<size_t>(index)) {
        size_t old = materials.size();
        materials.resize(index + 1);
        for (size_t i = old; i < materials.size(); ++i) materials[i] = nullptr;
    }
    if (m_own.size() < materials.size()) m_own.resize(materials.size(), false);
    if (!m_own[index] || !materials[index]) {
        // Cloning whatever is drawn now, a default included, keeps the look unchanged until the
        // caller edits the copy.
        materials[index] = sharedMaterial(index)->clone();
        m_own[index] = true;
    }
    return *materials[index];
}

const MeshRenderer::DrawCache& MeshRenderer::drawCache() const {
    const Transform& t = transform();
    uint64_t change = t.changeCount();
    uint64_t id = mesh ? mesh->id() : 0;
    if (change != m_cache.transformChange || id != m_cache.meshId) {
        m_cache.transformChange = change;
        m_cache.meshId = id;
        m_cache.model = t.localToWorldMatrix();
        // The normal matrix: inverse transpose of the upper 3×3.
        Matrix4 inv = m_cache.model.inverse();
        // The swapped indices do the transpose. Under a scale of (2, 1, 1) a normal's x is halved,
        // which keeps it perpendicular to the stretched surface.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) m_cache.normalMatrix[c * 3 + r] = inv.m[r][c];
        m_cache.world = mesh ? mesh->bounds().transformed(m_cache.model) : Bounds{t.position(), {}};
    }
    return m_cache;
}

Bounds MeshRenderer::worldBounds() const {
    return drawCache().world;
}

void MeshRenderer::onEnable() {
    engine().system<RenderSystem>().add(*this);
}
void MeshRenderer::onDisable() {
    // The lookup may find no render system, and then there is nothing to leave.
    if (auto* rs = engine().findSystem<RenderSystem>()) rs->remove(*this);
}

}  // namespace rw
