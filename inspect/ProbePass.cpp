#include "inspect/ProbePass.h"

#include "draw_state/DrawState.h"
#include "inspect/GlProgram.h"
#include "inspect/ProbeTriangle.h"
#include "lighting/ShaderInterface.h"
#include "scene/GroundMeshes.h"
#include "scene/LightMarkers.h"
#include "scene/ModelPlacement.h"
#include "scene/SceneModel.h"
#include "scene/SceneObjects.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The program has the vertex stage of the shipped vertex shaders (the eye-space position and
// normal computed as they compute them) and writes, for the fragment that wins the depth test,
// its position and normal as the Phong fragment shader receives them, its material and which
// draw it belongs to. It reads the attributes where the meshes and the materials put them, and
// needs nothing that WebGL 2 lacks.
std::string surfaceVertexSource() {
    const struct {
        int location;
        const char* declaration;
    } inputs[] = {
        {kPositionAttribute, "vec3 vertPosition"},
        {kNormalAttribute, "vec3 vertNormal"},
        {kEmissiveAttribute, "vec3 matEmissive"},
        {kAmbientAttribute, "vec3 matAmbient"},
        {kDiffuseAttribute, "vec3 matDiffuse"},
        {kSpecularAttribute, "vec3 matSpecular"},
        {kSpecularExponentAttribute, "float matSpecularExponent"},
        {kUseFresnelAttribute, "float matUseFresnel"},
    };
    std::string source = "#version 330 core\n";
    for (const auto& input : inputs) {
        source += "layout(location = " + std::to_string(input.location) + ") in " +
                  input.declaration + ";\n";
    }
    return source + R"(uniform mat4 projectionMatrix;
uniform mat4 modelviewMatrix;
out vec3 eyePosition;
out vec3 eyeNormal;
flat out vec3 material[4];
flat out vec2 materialScalars;
void main()
{
    vec4 P = modelviewMatrix * vec4(vertPosition, 1.0);
    mat3 normalMatrix = transpose(inverse(mat3(modelviewMatrix)));
    eyePosition = P.xyz;
    eyeNormal = normalize(normalMatrix * vertNormal);
    material[0] = matEmissive;
    material[1] = matAmbient;
    material[2] = matDiffuse;
    material[3] = matSpecular;
    materialScalars = vec2(matSpecularExponent, matUseFresnel);
    gl_Position = projectionMatrix * P;
}
)";
}

const char* const kSurfaceFragmentSource = R"(#version 330 core
in vec3 eyePosition;
in vec3 eyeNormal;
flat in vec3 material[4];
flat in vec2 materialScalars;
uniform int probeDraw;
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
layout(location = 3) out vec4 out3;
layout(location = 4) out vec4 out4;
layout(location = 5) out vec4 out5;
void main()
{
    out0 = vec4(eyePosition, float(probeDraw));
    out1 = vec4(eyeNormal, materialScalars.x);
    out2 = vec4(material[0], materialScalars.y);
    out3 = vec4(material[1], 0.0);
    out4 = vec4(material[2], 0.0);
    out5 = vec4(material[3], 0.0);
}
)";

constexpr int kAttachments = 6;
// Draw numbers are written as floats: group * kDrawsPerGroup + the draw within the group, plus
// one, so that 0 means that nothing was drawn. A learner's model draws once per material, up
// to the reader's limit of groups; every draw number stays below 2^24, where floats are exact.
constexpr int kDrawsPerGroup = 1 << 20;
static_assert(kMaxModelGroups < kDrawsPerGroup, "a draw for each of a model's materials");

GLuint program = 0;
GLint projectionLocation = -1;
GLint modelviewLocation = -1;
GLint drawLocation = -1;
bool programTried = false;
GLuint framebuffer = 0;
GLuint targets[kAttachments + 1] = {};  // the colour attachments, then the depth buffer

int currentGroup = 0;
int drawsInGroup = 0;

// The model-view matrix of each draw of the pass, by its draw number.
std::vector<std::pair<int, Matrix4>> drawModelviews;

void countDraw(const Matrix4& modelview) {
    const int draw = currentGroup * kDrawsPerGroup + drawsInGroup + 1;
    if (drawLocation >= 0) {
        glUniform1i(drawLocation, draw);
    }
    drawModelviews.emplace_back(draw, modelview);
    ++drawsInGroup;
}

bool ready() {
    if (!programTried) {
        programTried = true;
        program = buildGlProgram("probe", surfaceVertexSource().c_str(), kSurfaceFragmentSource);
        if (program != 0) {
            projectionLocation = glGetUniformLocation(program, "projectionMatrix");
            modelviewLocation = glGetUniformLocation(program, "modelviewMatrix");
            drawLocation = glGetUniformLocation(program, "probeDraw");
        }
    }
    if (program == 0) {
        return false;
    }
    if (framebuffer == 0) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(kAttachments + 1, targets);
        GLenum buffers[kAttachments];
        for (int i = 0; i < kAttachments; ++i) {
            glBindRenderbuffer(GL_RENDERBUFFER, targets[i]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, 1, 1);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER,
                                      targets[i]);
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, targets[kAttachments]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  targets[kAttachments]);
        glDrawBuffers(kAttachments, buffers);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    return true;
}

void (*const kGroupDraws[kProbeGroupCount])() = {drawFloorMesh, drawRippleMesh, drawSceneObjects,
                                                 drawLightMarkers};

// Draws the scene's groups in the frame's order, telling the program which draw each fragment
// is of and keeping each draw's model-view matrix.
void drawPass(const float projection[16]) {
    static const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat farthest = 1.0f;
    for (int i = 0; i < kAttachments; ++i) {
        glClearBufferfv(GL_COLOR, i, zero);
    }
    glClearBufferfv(GL_DEPTH, 0, &farthest);
    const DrawingProgram pass(program, modelviewLocation, countDraw);
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projection);

    drawModelviews.clear();
    for (int group = 0; group < kProbeGroupCount; ++group) {
        currentGroup = group;
        drawsInGroup = 0;
        kGroupDraws[group]();
    }
}

void readAttachments(float values[kAttachments][4]) {
    for (int i = 0; i < kAttachments; ++i) {
        glReadBuffer(GL_COLOR_ATTACHMENT0 + i);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, values[i]);
    }
}

Vector3 vectorOf(const float value[4]) {
    return {value[0], value[1], value[2]};
}

// A ground mesh's rows of strips; the ripple surface's normal follows its position.
ProbeMesh groundMesh(const GroundMeshData& ground, int floatsPerVertex, int stripLength) {
    const Vector3 floorNormal = {kFloorNormal[0], kFloorNormal[1], kFloorNormal[2]};
    ProbeMesh mesh =
        probeMeshVertices(ground.vertices, floatsPerVertex,
                          floatsPerVertex == kFloorFloatsPerVertex ? -1 : 3, floorNormal);
    for (int strip = 0; strip < meshRes; ++strip) {
        addProbeStrip(mesh, &ground.indices[static_cast<size_t>(strip) * stripLength],
                      stripLength);
    }
    return mesh;
}

// The triangles drawn with one of the shown model's materials, over all its vertices.
ProbeMesh modelMesh(int material) {
    const std::vector<SceneModelMaterial>& materials = sceneModelMaterials();
    if (material < 0 || material >= static_cast<int>(materials.size())) {
        return ProbeMesh();
    }
    const ObjModel& data = sceneModelData();
    ProbeMesh mesh = probeMeshVertices(data.positions, 3, -1, Vector3());
    for (size_t v = 0; v < mesh.normals.size(); ++v) {
        mesh.normals[v] = {data.normals[3 * v], data.normals[3 * v + 1], data.normals[3 * v + 2]};
    }
    for (int p : materials[static_cast<size_t>(material)].parts) {
        const ModelPart& part = data.parts[static_cast<size_t>(p)];
        addProbeTriangles(mesh, &data.indices[part.firstIndex], static_cast<int>(part.indexCount));
    }
    return mesh;
}

// The model's material of a sample, when it is textured; null otherwise.
const SceneModelMaterial* texturedModelMaterial(const ProbeSample& sample) {
    if (!sample.hit || sample.group != 2 || !sceneModelShown() ||
        sample.drawInGroup >= static_cast<int>(sceneModelMaterials().size())) {
        return nullptr;
    }
    const SceneModelMaterial& material = sceneModelMaterials()[sample.drawInGroup];
    return material.texture >= 0 ? &material : nullptr;
}

// The texel at the texture coordinates that the triangle's weights blend at the point.
ProbeTexel modelTexelAt(const SceneModelMaterial& material, const ProbeTriangle& triangle) {
    const ObjModel& data = sceneModelData();
    double u = 0.0, v = 0.0;
    for (int k = 0; k < 3; ++k) {
        u += triangle.weights[k] * data.texcoords[2 * size_t(triangle.vertices[k])];
        v += triangle.weights[k] * data.texcoords[2 * size_t(triangle.vertices[k]) + 1];
    }
    ProbeTexel texel;
    texel.used = true;
    texel.texture = material.textureName;
    texel.colour = modelTexel(data.textures[static_cast<size_t>(material.texture)], u, v,
                              texel.column, texel.row);
    return texel;
}

ProbeMesh primitiveMesh(GlGeomBase* primitive) {
    if (primitive == nullptr) {
        return ProbeMesh();
    }
    const GeneratedMesh generated = primitive->generateMesh();
    ProbeMesh mesh = probeMeshVertices(generated.vertices, generated.layout.stride,
                                       generated.layout.normalOffset, Vector3());
    addProbeTriangles(mesh, generated.indices.data(), static_cast<int>(generated.indices.size()));
    return mesh;
}

}  // namespace

ProbeMesh probeDrawMesh(int group, int drawInGroup) {
    switch (group) {
        case 0:
            return groundMesh(generateFloorMesh(meshRes), kFloorFloatsPerVertex,
                              floorStripLength(meshRes));
        case 1:
            return groundMesh(generateRippleMesh(meshRes), kRippleFloatsPerVertex,
                              rippleStripLength(meshRes));
        case 2:
            return sceneModelShown() ? modelMesh(drawInGroup)
                                     : primitiveMesh(sceneObjectPrimitive(drawInGroup));
        case 3:
            return primitiveMesh(&lightMarkerPrimitive());
        default:
            return ProbeMesh();
    }
}

ProbeSample runProbePass(int x, int y, int width, int height, const float projection[16],
                         bool withTriangle) {
    ProbeSample sample;
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return sample;
    }
    GLint savedFramebuffer = 0;
    GLint savedViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    if (!ready()) {
        return sample;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows of the window count from the bottom; the probed pixel lands on the one pixel there is.
    glViewport(-x, -(height - 1 - y), width, height);

    float values[kAttachments][4];
    drawPass(projection);
    readAttachments(values);
    const int draw = static_cast<int>(values[0][3] + 0.5f);
    if (draw > 0) {
        sample.hit = true;
        sample.group = (draw - 1) / kDrawsPerGroup;
        sample.drawInGroup = (draw - 1) % kDrawsPerGroup;
        sample.P = vectorOf(values[0]);
        sample.N = vectorOf(values[1]);
        sample.material.SpecularExponent = values[1][3];
        sample.material.UseFresnel = values[2][3] == 1.0f;
        sample.material.EmissiveColor = vectorOf(values[2]);
        sample.material.AmbientColor = vectorOf(values[3]);
        sample.material.DiffuseColor = vectorOf(values[4]);
        sample.material.SpecularColor = vectorOf(values[5]);
    }
    const SceneModelMaterial* textured = texturedModelMaterial(sample);
    if (sample.hit && (withTriangle || textured != nullptr)) {
        for (const auto& entry : drawModelviews) {
            if (entry.first != draw) {
                continue;
            }
            const ProbeTriangle triangle = findProbeTriangle(
                probeDrawMesh(sample.group, sample.drawInGroup), entry.second, sample.P);
            for (int k = 0; k < 3; ++k) {
                sample.weights[k] = triangle.weights[k];
                sample.vertexP[k] = triangle.P[k];
                sample.vertexN[k] = triangle.N[k];
            }
            if (textured != nullptr && triangle.found) {
                sample.texel = modelTexelAt(*textured, triangle);
            }
            break;
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    glReadBuffer(savedFramebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    return sample;
}

void releaseProbePass() {
    if (program != 0) {
        glDeleteProgram(program);
    }
    program = 0;
    projectionLocation = modelviewLocation = drawLocation = -1;
    programTried = false;
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(kAttachments + 1, targets);
        framebuffer = 0;
    }
}
