#pragma once
// Small GL helpers shared by the renderer's passes: setting uniforms from engine types (a
// location of -1, a uniform the shader does not use, is skipped) and the vertex layout of a
// MeshVertex buffer. Private to src/platform/render.

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/math/Matrix4.h"
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"

namespace rw::gl {

inline void uniformColor(GLint loc, const Color& c) {
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}
inline void uniform3(GLint loc, const Vector3& v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
inline void uniform3c(GLint loc, const Color& c) {
    if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
}
inline void uniformMat(GLint loc, const Matrix4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.data());
}

// The per-vertex attributes of a MeshVertex buffer bound to GL_ARRAY_BUFFER (locations 0–3), for the
// vertex array object being set up.
inline void bindMeshVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
}

}  // namespace rw::gl
