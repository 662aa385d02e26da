// The lighting model's floor at the sample pixels of the first view in Phong fill mode, for the
// web page's tests, which check the page's picture against the same values as the desktop's:
// one line "X Y R G B" (8-bit channels, rows from the top) per sample pixel.
// Usage: web_floor_reference WIDTH HEIGHT [SWITCHES], where SWITCHES turns on v (local viewer)
// and H (halfway vector) and turns off e, a, d, s (the terms), as those keys do.
// web_floor_reference --error-view WIDTH HEIGHT prints where the error view appears in a
// window of that size without the panel: "X Y WIDTH HEIGHT"; web_floor_reference --panel-switch
// ROW prints the point of the checkbox of switch row ROW (0: the first) at the panel's size 1;
// web_floor_reference --panel-state-row prints, one "X Y" a line, the points that reach the
// state file's row and its buttons: the switches' header (folds it), the steps' header then
// (opens them), the save button and the load button; web_floor_reference --panel-frame-line
// prints the middle of the line of the frame time, "X Y", at the panel's size 1.

#include "LightingReference.h"
#include "PanelPoints.h"
#include "ScenePixels.h"
#include "panel/Panel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc == 3 && strcmp(argv[1], "--panel-switch") == 0) {
        const PanelPoint point = panelSwitchPoint(atoi(argv[2]), 1.0f);
        printf("%g %g\n", point.x, point.y);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--panel-state-row") == 0) {
        for (const PanelPoint point :
             {panelItemPoint(PanelGridItem::SwitchesHeader, {}, 1.0f),
              panelItemPoint(PanelGridItem::StepsHeader, kAllFolded, 1.0f),
              panelStateButtonPoint(0, 1.0f), panelStateButtonPoint(1, 1.0f)}) {
            printf("%g %g\n", point.x, point.y);
        }
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--panel-frame-line") == 0) {
        const PanelPoint point = panelItemPoint(PanelGridItem::FrameLine, {}, 1.0f);
        printf("%g %g\n", point.x, point.y);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "--error-view") == 0) {
        const PanelRect view = errorViewStartPlace(1.0f, static_cast<float>(atoi(argv[2])),
                                                   static_cast<float>(atoi(argv[3])), false);
        printf("%g %g %g %g\n", view.x, view.y, view.width, view.height);
        return 0;
    }
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: web_floor_reference WIDTH HEIGHT [SWITCHES]\n");
        return 2;
    }
    const int width = atoi(argv[1]);
    const int height = atoi(argv[2]);
    const ReferenceCamera camera = programCamera(kStartElevation, kStartAzimuth, width, height);
    SceneLighting scene = startLighting(camera);
    using GlobalFlag = bool phGlobalLighting::*;
    const struct {
        char key;
        GlobalFlag flag;
        bool value;
    } switches[] = {
        {'v', &phGlobalLighting::LocalViewer, true},
        {'H', &phGlobalLighting::UseHalfwayVector, true},
        {'e', &phGlobalLighting::EnableEmissive, false},
        {'a', &phGlobalLighting::EnableAmbient, false},
        {'d', &phGlobalLighting::EnableDiffuse, false},
        {'s', &phGlobalLighting::EnableSpecular, false},
    };
    for (const char* key = argc == 4 ? argv[3] : ""; *key != '\0'; ++key) {
        bool known = false;
        for (const auto& entry : switches) {
            if (entry.key == *key) {
                scene.global.*entry.flag = entry.value;
                known = true;
            }
        }
        if (!known) {
            fprintf(stderr, "web_floor_reference: unknown switch %c\n", *key);
            return 2;
        }
    }
    for (const FloorPixel& pixel : floorSamplePixels(camera)) {
        const Rgb colour = expectedFloorPixel(camera, scene, pixel);
        printf("%d %d %d %d %d\n", pixel.x, pixel.y, colour.r, colour.g, colour.b);
    }
    return 0;
}
