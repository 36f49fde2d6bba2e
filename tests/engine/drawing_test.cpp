/*
 * Checks that a 4 by 4 surface can be created.
 */
#include <gtest/gtest.h>
#include "glow/drawing.h"
TEST(Drawing, Placeholder) { glow::Surface s; EXPECT_TRUE(s.Create({4, 4})); }
