/*
 * Holds the one loaded model of the scene and takes it from a file to the screen. Loading reads
 * into a separate ObjModel first; showing it then frees the old OpenGL objects, takes over the
 * data, derives the box and material slots, and uploads buffers and textures. Drawing walks the
 * slots, each of which lists the parts that share its material. The functions work on one
 * file-local record, and those that upload, draw or free a loaded model need the OpenGL context
 * current.
 */
#include "scene/SceneModel.h"

#include <GL/glew.h>

#include "draw_state/DrawState.h"
#include "lighting/ShaderInterface.h"
#include "scene/ModelPlacement.h"

#include <cstdint>
#include <utility>

namespace {

// The shown model: what was read, where it came from, its OpenGL objects and its materials.
struct ShownModel {
    bool shown = false;
    std::string path;
    ObjModel data;
    ModelBox box;
    std::vector<SceneModelMaterial> materials;
    // A value of 0 means that no buffers exist; deleteObjects tests this one name for all three,
    // since they are created together.
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::vector<GLuint> textures;  // one for each of data.textures
};

ShownModel model;

template <typename T>
GLsizeiptr bytesOf(const std::vector<T>& values) {
    return static_cast<GLsizeiptr>(values.size() * sizeof(T));
}

// Positions, normals and texture coordinates one after the other in one buffer.
void uploadVertices(const ObjModel& data) {
    glGenVertexArrays(1, &model.vao);
    glGenBuffers(1, &model.vbo);
    glGenBuffers(1, &model.ebo);
    glBindVertexArray(model.vao);
    glBindBuffer(GL_ARRAY_BUFFER, model.vbo);
    // With 24 vertices the positions take 24 * 3 * 4 = 288 bytes and the normals another 288, so
    // the texture coordinates start at byte 576.
    const GLsizeiptr positionBytes = bytesOf(data.positions);
    const GLsizeiptr normalBytes = bytesOf(data.normals);
    // The null pointer only reserves the storage; the blocks are copied in below at their offsets.
    glBufferData(GL_ARRAY_BUFFER, positionBytes + normalBytes + bytesOf(data.texcoords), nullptr,
                 GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, positionBytes, data.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, positionBytes, normalBytes, data.normals.data());
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(positionBytes)));
    glEnableVertexAttribArray(kNormalAttribute);
    // Without texture coordinates the attribute array stays disabled, so the draw fetches nothing
    // beyond the normals.
    if (!data.texcoords.empty()) {
        const GLsizeiptr offset = positionBytes + normalBytes;
        glBufferSubData(GL_ARRAY_BUFFER, offset, bytesOf(data.texcoords), data.texcoords.data());
        glVertexAttribPointer(kTexCoordsAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
        glEnableVertexAttribArray(kTexCoordsAttribute);
    }
    // The vertex array records this binding, so it must be made while model.vao is bound;
    // drawSceneModel then binds the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, model.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytesOf(data.indices), data.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// The reader gives the rows from the top, as the file stores them; OpenGL's first row is the
// bottom one, where the texture coordinate v is 0. Texels are taken as stored, as the scene's
// colours are: no sRGB decoding. Nearest texels, so that the probe can name the one drawn.
GLuint uploadTexture(const ModelImage& image) {
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<unsigned char> rows(image.rgba.size());
    for (int row = 0; row < image.height; ++row) {
        // In an image of 3 rows, uploaded row 0 comes from stored row 2 and row 2 from row 0.
        const size_t from = static_cast<size_t>(image.height - 1 - row) * rowBytes;
        std::copy(image.rgba.begin() + from, image.rgba.begin() + from + rowBytes,
                  rows.begin() + static_cast<size_t>(row) * rowBytes);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rows.data());
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps; without this
    // setting the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Clears the names after deleting them, so a second call does nothing. The rest of the record,
// such as the data and the path, is left for the caller to replace.
void deleteObjects() {
    if (model.vao != 0) {
        glDeleteVertexArrays(1, &model.vao);
        glDeleteBuffers(1, &model.vbo);
        glDeleteBuffers(1, &model.ebo);
    }
    if (!model.textures.empty()) {
        glDeleteTextures(static_cast<GLsizei>(model.textures.size()), model.textures.data());
    }
    model.vao = model.vbo = model.ebo = 0;
    model.textures.clear();
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The materials that the parts use, in the file's order, then the preset for parts that name
// none; a material is textured only where the model has texture coordinates.
std::vector<SceneModelMaterial> materialsOf(const ObjModel& data) {
    std::vector<SceneModelMaterial> materials;
    // Maps an index in data.materials to its slot in the result; -1 marks a material that no part
    // with indices uses.
    std::vector<int> slotOfMaterial(data.materials.size(), -1);
    int defaultSlot = -1;
    for (size_t m = 0; m < data.materials.size(); ++m) {
        for (size_t p = 0; p < data.parts.size(); ++p) {
            if (data.parts[p].material == static_cast<int>(m) && data.parts[p].indexCount > 0) {
                slotOfMaterial[m] = static_cast<int>(materials.size());
                SceneModelMaterial slot;
                slot.name = data.materials[m].name;
                slot.material = sceneMaterialOf(data.materials[m]);
                slot.texture = data.texcoords.empty() ? -1 : data.materials[m].texture;
                slot.textureName = fileNameOf(data.materials[m].diffuseTexture);
                materials.push_back(slot);
                // One part with indices is enough to earn a slot; going on would add the same
                // material again.
                break;
            }
        }
    }
    // With file materials A, B and C and parts that name C, none and A, the slots are A, C and the
    // preset, holding parts 2, 0 and 1 in turn.
    for (size_t p = 0; p < data.parts.size(); ++p) {
        const ModelPart& part = data.parts[p];
        if (part.indexCount == 0) {
            continue;
        }
        int slot = part.material >= 0 ? slotOfMaterial[static_cast<size_t>(part.material)] : -1;
        if (slot < 0) {
            // The preset's slot is made at the first part that needs it and shared by later ones,
            // so it comes last and is absent when unneeded.
            if (defaultSlot < 0) {
                defaultSlot = static_cast<int>(materials.size());
                SceneModelMaterial preset;
                preset.name = kDefaultModelMaterialName;
                preset.material = defaultModelMaterial();
                materials.push_back(preset);
            }
            slot = defaultSlot;
        }
        materials[static_cast<size_t>(slot)].parts.push_back(static_cast<int>(p));
    }
    return materials;
}

std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Makes the lit programs take the texture, or not; the views of the terms and the probe's pass
// show their values untextured.
void setTextured(GLint location, bool textured) {
    if (location >= 0) {
        glUniform1i(location, textured ? 1 : 0);
    }
}

}  // namespace

// Leaves the shown model untouched. The message is overwritten on success too, with whatever text
// the reader gave.
bool readSceneModel(const std::string& path, ObjModel& data, std::string& message) {
    // The reader adds to the text it is given: the message of before must not reach it.
    std::string error;
    const bool read = loadObjModel(path, data, error);
    message = error;
    return read;
}

void showSceneModel(ObjModel&& data, const std::string& path, std::string& message) {
    // The old objects go first: the uploads below overwrite their names, after which they could no
    // longer be deleted.
    deleteObjects();
    model.data = std::move(data);
    model.path = path;
    model.box = modelBox(model.data.positions);
    // From here on the data is read from model.data, because the caller's object has been moved
    // from.
    model.materials = materialsOf(model.data);
    uploadVertices(model.data);
    for (const ModelImage& image : model.data.textures) {
        model.textures.push_back(uploadTexture(image));
    }
    model.shown = true;

    message = "Loaded the model " + fileNameOf(path) + ": " +
              counted(model.data.indices.size() / 3, "triangle", "triangles") + ", " +
              counted(model.materials.size(), "material", "materials") + ", " +
              counted(model.data.textures.size(), "texture", "textures") + ".";
    for (const std::string& note : model.data.notes) {
        message += " " + note + ".";
    }
}

bool loadSceneModel(const std::string& path, std::string& message) {
    // Reading into a local keeps the present model on screen when the file can't be loaded.
    ObjModel data;
    if (!readSceneModel(path, data, message)) {
        return false;
    }
    showSceneModel(std::move(data), path, message);
    return true;
}

// Hiding frees the model altogether, so showing it again takes a new load. With nothing loaded it
// makes no OpenGL call.
void hideSceneModel() {
    releaseSceneModel();
}

bool sceneModelShown() {
    return model.shown;
}

const std::string& sceneModelPath() {
    return model.path;
}

std::string sceneModelName() {
    return fileNameOf(model.path);
}

const ObjModel& sceneModelData() {
    return model.data;
}

// Gives out the live list: a change to a slot's material shows at the next drawSceneModel, while
// its parts and texture index must keep matching model.data.
std::vector<SceneModelMaterial>& sceneModelMaterials() {
    return model.materials;
}

void resetSceneModelMaterials() {
    // materialsOf yields the same slots in the same order for the same data, so index i means the
    // same material in both lists. Only the material is copied back.
    const std::vector<SceneModelMaterial> fresh = materialsOf(model.data);
    for (size_t i = 0; i < fresh.size() && i < model.materials.size(); ++i) {
        model.materials[i].material = fresh[i].material;
    }
}

// Object to eye coordinates: modelToWorld is applied to a vertex first, then the view.
Matrix4 sceneModelModelview(double phase) {
    Matrix4 modelview = viewMatrix;
    modelview.postMultiply(modelToWorld(model.box, phase));
    return modelview;
}

void drawSceneModel(double phase) {
    if (!model.shown) {
        return;
    }
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // A uniform location belongs to one program, so it is asked of the current one. When that is
    // not the program of programInUse, -1 turns setTextured into a no-op.
    const GLint textureLocation =
        static_cast<GLuint>(current) == programInUse()
            ? glGetUniformLocation(static_cast<GLuint>(current), "applyTexture")
            : -1;
    const Matrix4 modelview = sceneModelModelview(phase);
    glBindVertexArray(model.vao);
    for (const SceneModelMaterial& slot : model.materials) {
        slot.material.load();
        sendModelviewMatrix(modelview);
        const bool textured = slot.texture >= 0;
        if (textured) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, model.textures[static_cast<size_t>(slot.texture)]);
        }
        setTextured(textureLocation, textured);
        for (int p : slot.parts) {
            const ModelPart& part = model.data.parts[static_cast<size_t>(p)];
            // The offset is in bytes: a part whose firstIndex is 36 starts at 36 * 4 = 144.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(part.firstIndex) *
                                                         sizeof(uint32_t)));
        }
        // Switches the texture off again, so that objects drawn later with the same program don't
        // sample it.
        if (textured) {
            setTextured(textureLocation, false);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
    }
    glBindVertexArray(0);
}

void releaseSceneModel() {
    // Must come before the assignment, which overwrites the names without deleting what they refer
    // to. Afterwards the path, data and material list are empty.
    deleteObjects();
    model = ShownModel();
}
