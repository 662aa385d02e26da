// The split view's rules: where each side's columns end and begin, and the difference view's
// picture of two sides.

#include <gtest/gtest.h>

#include "split/SplitView.h"

#include <climits>
#include <vector>

TEST(SplitDivider, LeavesEachSideItsColumns) {
    const struct {
        int width;
        double fraction;
        int first, end;
    } cases[] = {
        {800, 0.5, 399, 401},
        {801, 0.5, 400, 402},
        {500, 0.5, 249, 251},
        {800, 0.25, 199, 201},
        // At the edges the divider stops short of them, so each side keeps a column.
        {800, 0.0, 1, 3},
        {800, -2.0, 1, 3},
        {800, 1.0, 797, 799},
        {800, 7.0, 797, 799},
        {4, 0.5, 1, 3},
        // Too narrow for a divider: no column is hidden.
        {3, 0.5, 1, 1},
        {1, 0.5, 0, 0},
        {0, 0.5, 0, 0},
    };
    for (const auto& c : cases) {
        const DividerColumns divider = dividerColumns(c.width, c.fraction);
        EXPECT_EQ(divider.first, c.first) << c.width << " at " << c.fraction;
        EXPECT_EQ(divider.end, c.end) << c.width << " at " << c.fraction;
    }
}

TEST(SplitDifference, AmplifiedPerChannelClampedWithTheLargestBeforeAmplifying) {
    const struct {
        std::vector<unsigned char> a, b;
        int amplification;
        std::vector<unsigned char> out;
        int largest;
    } cases[] = {
        // Equal pictures are black, whatever their alpha.
        {{10, 20, 30, 0}, {10, 20, 30, 99}, 8, {0, 0, 0, 255}, 0},
        // Either side may be the brighter one.
        {{10, 200, 30, 255}, {13, 190, 30, 255}, 1, {3, 10, 0, 255}, 10},
        {{10, 200, 30, 255}, {13, 190, 30, 255}, 20, {60, 200, 0, 255}, 10},
        {{10, 200, 30, 255}, {13, 190, 30, 255}, 26, {78, 255, 0, 255}, 10},
        // The largest difference is over every pixel, and alpha is no colour.
        {{0, 0, 0, 0, 255, 0, 0, 0},
         {1, 0, 0, 255, 0, 0, 0, 0},
         2,
         {2, 0, 0, 255, 255, 0, 0, 255},
         255},
        // No overflow with the largest factors.
        {{0, 1, 255, 255}, {255, 0, 0, 255}, INT_MAX, {255, 255, 255, 255}, 255},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> out(c.a.size(), 7);
        EXPECT_EQ(
            differencePicture(c.a.data(), c.b.data(), out.data(), c.a.size() / 4, c.amplification),
            c.largest);
        EXPECT_EQ(out, c.out) << "times " << c.amplification;
    }
}
