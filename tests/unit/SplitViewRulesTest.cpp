// The split view's rules: where each side's columns end and begin, and the difference view's
// picture of two sides.

#include <gtest/gtest.h>

#include "split/SplitView.h"

#include <climits>
#include <string>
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

TEST(SplitLabels, EachSideSaysWhatItDoesDifferently) {
    const SideSwitches start;
    const auto with = [&](void (*change)(SideSwitches&)) {
        SideSwitches switches = start;
        change(switches);
        return switches;
    };
    const struct {
        SideSwitches side;
        SideSwitches other;
        std::string label;
    } cases[] = {
        {start, start, "same switches"},
        {start, with([](SideSwitches& s) { s.useGouraud = false; }), "Gouraud"},
        {with([](SideSwitches& s) { s.useGouraud = false; }), start, "Phong"},
        {with([](SideSwitches& s) {
             s.useGouraud = false;
             s.specular = false;
             s.lightsOn[1] = false;
         }),
         start, "Phong, specular off, light 2 off"},
        {with([](SideSwitches& s) {
             s.halfway = true;
             s.fresnel = true;
             s.localViewer = true;
         }),
         start, "local viewer on, halfway on, Fresnel on"},
        {start, with([](SideSwitches& s) { s.emissive = s.ambient = s.diffuse = false; }),
         "emissive on, ambient on, diffuse on"},
        {with([](SideSwitches& s) { s.view = static_cast<int>(phView::NdotL); }), start,
         "N.L of one light (light 4)"},
        {with([](SideSwitches& s) { s.view = static_cast<int>(phView::Normal); }), start,
         "normal N as a colour"},
        // The light of the views of one light matters only to those views.
        {with([](SideSwitches& s) { s.viewLight = 0; }), start, "same switches"},
        {with([](SideSwitches& s) {
             s.view = static_cast<int>(phView::Spot);
             s.viewLight = 0;
         }),
         with([](SideSwitches& s) { s.view = static_cast<int>(phView::Spot); }),
         "spot factor of one light (light 1)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sideDifferences(c.side, c.other), c.label);
    }
}

TEST(SplitDivider, APressWithinFourUnitsTakesIt) {
    const struct {
        double x, width, fraction;
        bool grabs;
    } cases[] = {
        {400.0, 800.0, 0.5, true},  {396.0, 800.0, 0.5, true},   {404.0, 800.0, 0.5, true},
        {395.9, 800.0, 0.5, false}, {404.1, 800.0, 0.5, false},  {200.0, 800.0, 0.25, true},
        {0.0, 800.0, 0.0, true},    {400.0, 800.0, 0.25, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grabsDivider(c.x, c.width, c.fraction), c.grabs) << c.x << " " << c.fraction;
    }
}
