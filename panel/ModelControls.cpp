/*
 * Loads an OBJ file as the scene's model, from the panel's path field or from a caller such as a
 * file drop, and shows the outcome in the panel's Model section. Each load leaves its path in the
 * field, its message in lastMessage and a request to open the section, which the next modelSection
 * call uses up.
 */
#include "panel/ModelControls.h"

#include "scene/SceneModel.h"

#include <imgui.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

char modelPath[1024] = "";
std::string lastMessage;
bool openSection = false;

}  // namespace

bool loadModelFromWindow(const std::string& path) {
    const bool loaded = loadSceneModel(path, lastMessage);
    if (loaded) {
        printf("%s\n", lastMessage.c_str());
    } else {
        lastMessage = "The model stays as it was: " + lastMessage;
        fprintf(stderr, "phong-demo: %s\n", lastMessage.c_str());
    }
    // The load button passes modelPath itself, but the std::string parameter holds a copy, so
    // source and target do not overlap here.
    snprintf(modelPath, sizeof modelPath, "%s", path.c_str());
    openSection = true;
    return loaded;
}

// Takes the first path ending in .obj in either case: "a.png" and "b.OBJ" give "b.OBJ". Without
// one the first path is returned, and for no paths an empty string.
std::string droppedModelPath(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const size_t size = path.size();
        if (size >= 4 && path[size - 4] == '.' && std::tolower(path[size - 3]) == 'o' &&
            std::tolower(path[size - 2]) == 'b' && std::tolower(path[size - 1]) == 'j') {
            return path;
        }
    }
    return paths.empty() ? std::string() : paths.front();
}

void showSceneGroup() {
    hideSceneModel();
    lastMessage = "Back to the scene's group.";
}

void resetModelControls() {
    modelPath[0] = '\0';
    lastMessage.clear();
    openSection = false;
}

const std::string& modelMessage() {
    return lastMessage;
}

void modelSection() {
    // Kept in a local because the request is cleared before the header, yet still decides the
    // scroll; the user can close the section afterwards.
    const bool opening = openSection;
    if (opening) {
        ImGui::SetNextItemOpen(true);
        openSection = false;
    }
    if (!ImGui::CollapsingHeader("Model")) {
        return;
    }
    // The section is the panel's last: a load from outside it brings it into sight.
    if (opening) {
        ImGui::SetScrollHereY(0.0f);
    }
    ImGui::InputText("OBJ file", modelPath, sizeof modelPath);
    if (ImGui::Button("load")) {
        loadModelFromWindow(modelPath);
    }
    ImGui::SameLine();
    // The button is called first, so it is drawn even while no model is shown.
    if (ImGui::Button("back to the scene's group") && sceneModelShown()) {
        showSceneGroup();
    }
    ImGui::TextWrapped("%s", sceneModelShown()
                                 ? ("Shown: " + sceneModelPath()).c_str()
                                 : "Shown: the scene's group (or drop an OBJ file on the window)");
    if (!lastMessage.empty()) {
        ImGui::TextWrapped("%s", lastMessage.c_str());
    }
}
