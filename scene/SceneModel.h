#pragma once
// A learner's own model in the scene, in place of the animated group: read by model/ (no
// OpenGL), uploaded here into one vertex array with a texture per diffuse map, and drawn by
// drawSceneObjects (scene/SceneObjects) while it is shown. The command line, a file dropped on
// the window, the panel's Model section and a state file load one through loadSceneModel or
// its two halves; the panel's Materials section edits its materials, the probe searches its
// triangles and names its material and texel.

#include "lighting/phMaterial.h"
#include "math/Matrix4.h"
#include "model/ObjModel.h"

#include <string>
#include <vector>

// One material of the shown model as it is drawn: the MTL's, or the preset's for the parts that
// name none, with the parts drawn with it.
struct SceneModelMaterial {
    std::string name;
    phMaterial material;
    int texture = -1;         // into the model's textures, or -1: drawn without one
    std::string textureName;  // its file's name without the folder
    std::vector<int> parts;   // into the model's parts
};

// Reads the model's files without OpenGL: false, with the one line that refuses it (the file
// and the line, or the texture and why). Notes on what is missing are in model.notes.
bool readSceneModel(const std::string& path, ObjModel& model, std::string& message);
// Uploads the model read from `path` and shows it in place of the group, or of the model shown
// before; the message says what was loaded and what of it is missing.
void showSceneModel(ObjModel&& model, const std::string& path, std::string& message);
// Both: loads the model at `path`, or leaves the scene as it is and says why not. The one call
// that every way of loading a model takes; the message is one line either way.
bool loadSceneModel(const std::string& path, std::string& message);
// Back to the scene's own group; the model's OpenGL objects go.
void hideSceneModel();

bool sceneModelShown();
// The path the shown model was loaded from, as it was given; empty while none is shown.
const std::string& sceneModelPath();
// The file's name without its folder, for the panel and the probe.
std::string sceneModelName();
// What the model holds, as read: its vertices, parts and textures.
const ObjModel& sceneModelData();
// Its materials in the order they are drawn: the panel edits them, the probe names them.
std::vector<SceneModelMaterial>& sceneModelMaterials();
// Puts every material back as the file gave it.
void resetSceneModelMaterials();

// Draws the shown model with the view matrix, turned to the animation's phase, one model-view
// matrix sent for each of its materials in their order.
void drawSceneModel(double phase);
// Object to eye coordinates at the animation's phase.
Matrix4 sceneModelModelview(double phase);
// Deletes the model's OpenGL objects and forgets it; shutdown calls it while the context exists.
void releaseSceneModel();
