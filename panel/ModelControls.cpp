#include "panel/ModelControls.h"

#include "scene/SceneModel.h"

#include <imgui.h>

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
    snprintf(modelPath, sizeof modelPath, "%s", path.c_str());
    openSection = true;
    return loaded;
}

void showSceneGroup() {
    hideSceneModel();
    lastMessage = "Back to the scene's group.";
}

const std::string& modelMessage() {
    return lastMessage;
}

void modelSection() {
    if (openSection) {
        ImGui::SetNextItemOpen(true);
        openSection = false;
    }
    if (!ImGui::CollapsingHeader("Model")) {
        return;
    }
    ImGui::InputText("OBJ file", modelPath, sizeof modelPath);
    if (ImGui::Button("load")) {
        loadModelFromWindow(modelPath);
    }
    ImGui::SameLine();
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
