// expect_vector.h -- a vector compared component by component within a
// tolerance.
#pragma once

#include <gtest/gtest.h>

#include "engine3d/math3d.h"

inline void ExpectVectorNear(const Vector3& v, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}
