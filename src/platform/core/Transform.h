#pragma once
// Position, rotation and scale of an object relative to its parent, and the world pose
// derived from them. Euler angles are degrees, applied Z, then X, then Y, and read in [0, 360).

#include "platform/core/Component.h"
#include "platform/math/Matrix4.h"

namespace rw {

enum class Space { Self, World };

class Transform;

/// Told when a transform it watches changes, or one of the transform's ancestors (the physics
/// world keeps its list of colliders to update this way instead of looking at every collider).
class TransformWatcher {
public:
    virtual void transformChanged(Transform& changed) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform : public Component {
public:
    Vector3 localPosition() const { return m_localPosition; }
    void setLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return m_localRotation; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& deg) { setLocalRotation(Quaternion::euler(deg)); }
    Vector3 localScale() const { return m_localScale; }
    void setLocalScale(const Vector3& s);

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& deg) { setRotation(Quaternion::euler(deg)); }
    /// The world scale, ignoring shear (product of the scales up the hierarchy).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 transformPoint(const Vector3& local) const { return localToWorldMatrix().transformPoint(local); }
    Vector3 inverseTransformPoint(const Vector3& world) const {
        return worldToLocalMatrix().transformPoint(world);
    }
    Vector3 transformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(const Vector3& world) const { return rotation().inverse() * world; }

    void translate(const Vector3& by, Space space = Space::Self);
    void rotate(const Vector3& eulerDeg, Space space = Space::Self);
    void rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vector3& point, const Vector3& axis, float degrees);
    /// Turns the forward axis towards `target` with the up axis towards `worldUp`.
    void lookAt(const Vector3& target, const Vector3& worldUp = Vector3::up());

    Transform* parent() const;
    /// Re-parents the object; with `worldPositionStays` its world pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* getChild(int index) const;
    Transform* find(std::string_view path) const;
    Transform& root();

    /// Bumped on every change of this transform or an ancestor's (physics and rendering poll it
    /// every step for every collider and renderer, so reading it costs no walk up the hierarchy).
    uint64_t changeCount() const { return m_changes; }
    /// The one watcher of this transform (nullptr: none); it must clear itself before it goes.
    void setWatcher(TransformWatcher* watcher) { m_watcher = watcher; }
    TransformWatcher* watcher() const { return m_watcher; }

protected:
    /// Bumps this transform's count and every descendant's: their world poses moved with it.
    void markChanged();

private:
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::one();
    uint64_t m_changes = 0;
    TransformWatcher* m_watcher = nullptr;
};

}  // namespace rw
