#pragma once
// Body damage of a car: an impact harder than `impactThreshold` dents the body mesh around the
// point of contact (vertices pushed in along the contact normal, fading out over `dentRadius`) and
// raises the damage value; Repair restores the mesh as built and sets the damage back to 0. The
// dented mesh is the renderer's own copy; the shared mesh of the car's model is never changed.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace rw {

class MeshRenderer;

class VehicleDamage : public Component {
public:
    /// The body's renderer (the first MeshRenderer among the children when empty).
    MeshRenderer* body = nullptr;
    /// Impacts slower than this along the contact normal do nothing, metres per second. Default 6.
    float impactThreshold = 6;
    /// Radius of a dent, metres. Default 0.7.
    float dentRadius = 0.7f;
    /// Depth of a dent per metre per second above the threshold, metres. Default 0.012.
    float dentDepthPerSpeed = 0.012f;
    /// The deepest any vertex is pushed in from where it was built, metres. Default 0.18.
    float maxDentDepth = 0.18f;
    /// Damage added per metre per second above the threshold (the value stays within 0–1). Default 0.02.
    float damagePerSpeed = 0.02f;

    /// 0 (as new) … 1.
    float damage() const { return m_damage; }
    /// Impacts that dented the body since it was last repaired.
    int dentCount() const { return m_dents; }
    bool isDented() const { return m_dents > 0; }
    /// Dents the body at a world point with an impact speed (what a collision does; also for tests
    /// and scripted crashes). `inward` is the world direction the panel is pushed.
    void Dent(const Vector3& worldPoint, const Vector3& inward, float impactSpeed);
    /// Restores the body mesh as built and the damage to 0.
    void Repair();
    /// The mesh as built (null before the first dent).
    const MeshPtr& originalMesh() const { return m_original; }

    void onCreate() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    MeshPtr m_original;
    std::vector<Vector3> m_builtPositions;
    float m_damage = 0;
    int m_dents = 0;
};

}  // namespace rw
