// Where the panel and the error view stand, without a window: docked, the panel lies inside the
// window against its edge, and the error view placed beside it (or beside the panel at its
// start place, or alone) lies inside the window without covering it, in windows from large to
// smaller than the panel.

#include <gtest/gtest.h>

#include "panel/Panel.h"

#include <string>

namespace {

bool overlap(const PanelRect& a, const PanelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool inside(const PanelRect& r, float width, float height) {
    return r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= width && r.y + r.height <= height;
}

std::string text(const PanelRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

}  // namespace

TEST(PanelPlaces, DockedThePanelLiesAgainstItsEdgeAndTheErrorViewBesideItCoversNone) {
    const struct {
        float width;
        float height;
    } windows[] = {{800, 600}, {1280, 720}, {2000, 1500}, {640, 480}};
    for (const auto& window : windows) {
        const PanelRect free = clampedInto(panelStartPlace(1.0f), window.width, window.height);
        for (const PanelDock dock :
             {PanelDock::Left, PanelDock::Right, PanelDock::Top, PanelDock::Free}) {
            SCOPED_TRACE(std::string(panelDockName(dock)) + " in " + std::to_string(window.width) +
                         "x" + std::to_string(window.height));
            const PanelRect panel = dockedPlace(dock, free, window.width, window.height);
            EXPECT_TRUE(inside(panel, window.width, window.height)) << text(panel);
            switch (dock) {
                case PanelDock::Left:
                    EXPECT_EQ(panel.x, 0.0f);
                    EXPECT_EQ(panel.height, window.height);
                    break;
                case PanelDock::Right:
                    EXPECT_EQ(panel.x + panel.width, window.width);
                    EXPECT_EQ(panel.height, window.height);
                    break;
                case PanelDock::Top:
                    EXPECT_EQ(panel.y, 0.0f);
                    EXPECT_EQ(panel.width, window.width);
                    EXPECT_LT(panel.height, window.height / 2) << "the scene below shows";
                    break;
                case PanelDock::Free:
                    EXPECT_EQ(text(panel), text(free));
                    break;
            }
            const PanelRect view = errorViewPlaceBeside(1.0f, window.width, window.height, &panel);
            EXPECT_FALSE(overlap(view, panel)) << text(view) << " over " << text(panel);
            EXPECT_TRUE(inside(view, window.width, window.height)) << text(view);
        }
        const PanelRect alone = errorViewPlaceBeside(1.0f, window.width, window.height, nullptr);
        EXPECT_TRUE(inside(alone, window.width, window.height)) << text(alone);
        EXPECT_EQ(text(errorViewStartPlace(1.0f, window.width, window.height, false)),
                  text(alone));
        EXPECT_FALSE(overlap(errorViewStartPlace(1.0f, window.width, window.height, true),
                             panelStartPlace(1.0f)));
    }
    // A minimised window has no edge: the panel keeps its free place for the next frame drawn.
    const PanelRect free = panelStartPlace(1.0f);
    EXPECT_EQ(text(dockedPlace(PanelDock::Right, free, 0.0f, 0.0f)), text(free));
}
