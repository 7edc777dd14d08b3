#pragma once
// Compares two vectors component by component, each within `tol`, with `what` in the message.

#include <gtest/gtest.h>

#include <string>

#include "platform/math/Vector.h"

namespace rwtest {

inline void expectVec(const rw::Vector3& got, const rw::Vector3& want, float tol = 1e-4f,
                      const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

}  // namespace rwtest
