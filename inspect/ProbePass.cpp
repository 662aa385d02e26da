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

#include <algorithm>
#include <cmath>
#include <map>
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

// The spare fourth components are put to use: the draw number sits beside the position, the
// exponent beside the normal and the Fresnel flag beside the emissive colour. runProbePass unpacks
// them in this same arrangement, so both must change together.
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

// A framebuffer of the pass: the colour attachments, then the depth buffer.
struct PassTarget {
    GLuint framebuffer = 0;
    GLuint targets[kAttachments + 1] = {};
    int columns = 0;
    int rows = 0;
};
PassTarget pixelTarget;   // the probe's single pixel
PassTarget regionTarget;  // a piece of the plot's line

int currentGroup = 0;
int drawsInGroup = 0;

// The model-view matrix of each draw of the pass, by its draw number.
std::vector<std::pair<int, Matrix4>> drawModelviews;

// Called through modelviewSendHook while drawPass runs. The numbers are right only if a group
// sends one matrix for each draw, and sends it before that draw.
void countDraw(const Matrix4& modelview) {
    // Group 2, draw 3 gives 2 * 64 + 3 + 1 = 132, which runProbePass takes apart again: 131 / 64 =
    // 2 and 131 % 64 = 3. A group must stay within 64 draws, or its numbers run into the next
    // group's.
    const int draw = currentGroup * kDrawsPerGroup + drawsInGroup + 1;
    if (drawLocation >= 0) {
        glUniform1i(drawLocation, draw);
    }
    drawModelviews.emplace_back(draw, modelview);
    ++drawsInGroup;
}

bool programReady() {
    if (!programTried) {
        programTried = true;
        program = buildGlProgram("probe", surfaceVertexSource().c_str(), kSurfaceFragmentSource);
        if (program != 0) {
            projectionLocation = glGetUniformLocation(program, "projectionMatrix");
            modelviewLocation = glGetUniformLocation(program, "modelviewMatrix");
            drawLocation = glGetUniformLocation(program, "probeDraw");
        }
    }
    return program != 0;
}

// Binds the target, made or resized to columns by rows first.
void bindTarget(PassTarget& target, int columns, int rows) {
    if (target.framebuffer == 0) {
        glGenFramebuffers(1, &target.framebuffer);
        glGenRenderbuffers(kAttachments + 1, target.targets);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    if (target.columns == columns && target.rows == rows) {
        return;
    }
    target.columns = columns;
    target.rows = rows;
    GLenum buffers[kAttachments];
    for (int i = 0; i < kAttachments; ++i) {
        glBindRenderbuffer(GL_RENDERBUFFER, target.targets[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA32F, columns, rows);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER,
                                  target.targets[i]);
        buffers[i] = GL_COLOR_ATTACHMENT0 + i;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, target.targets[kAttachments]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, columns, rows);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              target.targets[kAttachments]);
    glDrawBuffers(kAttachments, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void releaseTarget(PassTarget& target) {
    if (target.framebuffer != 0) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteRenderbuffers(kAttachments + 1, target.targets);
    }
    target = PassTarget();
}

// The index is the group number that probeDrawMesh and probeObjectName switch on, so a change of
// order here has to be made there too.
void (*const kGroupDraws[kProbeGroupCount])() = {drawFloorMesh, drawRippleMesh, drawSceneObjects,
                                                 drawLightMarkers};

// Draws the scene's groups in the frame's order with the pass's program in use, telling it
// which draw each fragment is of and keeping each draw's model-view matrix.
void drawGroups() {
    drawModelviews.clear();
    for (int group = 0; group < kProbeGroupCount; ++group) {
        currentGroup = group;
        drawsInGroup = 0;
        kGroupDraws[group]();
    }
}

void drawPass(const float projection[16]) {
    static const GLfloat zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    static const GLfloat farthest = 1.0f;
    for (int i = 0; i < kAttachments; ++i) {
        glClearBufferfv(GL_COLOR, i, zero);
    }
    glClearBufferfv(GL_DEPTH, 0, &farthest);
    const DrawingProgram pass(program, modelviewLocation, countDraw);
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projection);
    drawGroups();
}

// The values of the target's pixels in rows of `columns` from the bottom, attachment after
// attachment.
void readAttachments(int columns, int rows, std::vector<float>& values) {
    const size_t floats = static_cast<size_t>(columns) * static_cast<size_t>(rows) * 4;
    values.resize(floats * kAttachments);
    for (int i = 0; i < kAttachments; ++i) {
        glReadBuffer(GL_COLOR_ATTACHMENT0 + i);
        glReadPixels(0, 0, columns, rows, GL_RGBA, GL_FLOAT, &values[floats * i]);
    }
}

Vector3 vectorOf(const float value[4]) {
    return {value[0], value[1], value[2]};
}

// A ground mesh's rows of strips; the ripple surface's normal follows its position.
ProbeMesh groundMesh(const GroundMeshData& ground, int floatsPerVertex, int stripLength) {
    const Vector3 floorNormal = {kFloorNormal[0], kFloorNormal[1], kFloorNormal[2]};
    // An offset of -1 makes probeMeshVertices give the floor's one normal to every vertex.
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

namespace {

// What the pass wrote at the pixel `at` of values read by readAttachments, `floats` apart.
ProbeSample sampleAt(const std::vector<float>& values, size_t at, size_t floats, int& draw) {
    ProbeSample sample;
    const float* v[kAttachments];
    for (int i = 0; i < kAttachments; ++i) {
        v[i] = &values[floats * i + 4 * at];
    }
    draw = static_cast<int>(v[0][3] + 0.5f);
    if (draw > 0) {
        sample.hit = true;
        sample.group = (draw - 1) / kDrawsPerGroup;
        sample.drawInGroup = (draw - 1) % kDrawsPerGroup;
        sample.P = vectorOf(v[0]);
        sample.N = vectorOf(v[1]);
        sample.material.SpecularExponent = v[1][3];
        sample.material.UseFresnel = v[2][3] == 1.0f;
        sample.material.EmissiveColor = vectorOf(v[2]);
        sample.material.AmbientColor = vectorOf(v[3]);
        sample.material.DiffuseColor = vectorOf(v[4]);
        sample.material.SpecularColor = vectorOf(v[5]);
    }
    return sample;
}

// Whether the sample needs the triangle under its point: in Gouraud mode, and on a textured
// material of a learner's model for the texel there.
bool needsTriangle(const ProbeSample& sample, bool withTriangle) {
    return sample.hit && (withTriangle || texturedModelMaterial(sample) != nullptr);
}

void takeTriangle(ProbeSample& sample, const ProbeTriangle& triangle) {
    for (int k = 0; k < 3; ++k) {
        sample.weights[k] = triangle.weights[k];
        sample.vertexP[k] = triangle.P[k];
        sample.vertexN[k] = triangle.N[k];
    }
    const SceneModelMaterial* textured = texturedModelMaterial(sample);
    if (textured != nullptr && triangle.found) {
        sample.texel = modelTexelAt(*textured, triangle);
    }
}

// The weights of the point in the triangle when it lies on the triangle's plane and well inside
// its edges, where no other triangle of a mesh is as near; false otherwise, and then only a search
// of the whole mesh can say.
bool weightsWellInside(const ProbeTriangle& triangle, const Vector3& point, double weights[3]) {
    const Vector3 e0 = triangle.P[1] - triangle.P[0];
    const Vector3 e1 = triangle.P[2] - triangle.P[0];
    const Vector3 v = point - triangle.P[0];
    const double d00 = dot(e0, e0), d01 = dot(e0, e1), d11 = dot(e1, e1);
    const double denominator = d00 * d11 - d01 * d01;
    if (!triangle.found || denominator <= 0.0) {
        return false;
    }
    const double d20 = dot(v, e0), d21 = dot(v, e1);
    weights[1] = (d11 * d20 - d01 * d21) / denominator;
    weights[2] = (d00 * d21 - d01 * d20) / denominator;
    weights[0] = 1.0 - weights[1] - weights[2];
    // Eye coordinates of this scene are tens of units: a float's last bits are about 1e-5 there.
    constexpr double kOnThePlane = 1e-4, kInside = 1e-3;
    return std::fabs(dot(v, unit(cross(e0, e1)))) <= kOnThePlane && weights[0] >= kInside &&
           weights[1] >= kInside && weights[2] >= kInside;
}

// A draw's mesh for the searches of many pixels: generated once, with the eye-space bounds of
// each triangle, and the triangle last found in it (neighbouring pixels mostly lie in one).
struct DrawSearch {
    ProbeMesh mesh;
    std::vector<double> bounds;  // per triangle: the lowest x, y, z, then the highest
    ProbeTriangle last;
};

DrawSearch drawSearch(const ProbeSample& sample, const Matrix4& modelview) {
    DrawSearch search;
    search.mesh = probeDrawMesh(sample.group, sample.drawInGroup);
    std::vector<Vector3> eye(search.mesh.positions.size());
    for (size_t i = 0; i < eye.size(); ++i) {
        eye[i] = modelview.transformPoint(search.mesh.positions[i]);
    }
    const std::vector<unsigned int>& corners = search.mesh.corners;
    search.bounds.reserve(corners.size() * 2);
    for (size_t t = 0; t + 2 < corners.size(); t += 3) {
        const Vector3& a = eye[corners[t]];
        const Vector3& b = eye[corners[t + 1]];
        const Vector3& c = eye[corners[t + 2]];
        search.bounds.insert(
            search.bounds.end(),
            {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}),
             std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})});
    }
    return search;
}

// The triangle under the point, as findProbeTriangle finds it in the whole mesh: the point lies
// on its triangle to a float's last bits, so the triangles whose bounds keep away from it cannot
// be the nearest, and only the others are searched.
ProbeTriangle searchNear(const DrawSearch& search, const Matrix4& modelview,
                         const Vector3& point) {
    constexpr double kMargin = 1e-4;
    const double p[3] = {point.x, point.y, point.z};
    ProbeMesh near;
    std::vector<unsigned int> meshVertex;  // of each vertex of `near`
    const std::vector<unsigned int>& corners = search.mesh.corners;
    for (size_t t = 0; 6 * t + 5 < search.bounds.size(); ++t) {
        const double* box = &search.bounds[6 * t];
        bool inside = true;
        for (int axis = 0; axis < 3 && inside; ++axis) {
            inside = p[axis] >= box[axis] - kMargin && p[axis] <= box[axis + 3] + kMargin;
        }
        for (int k = 0; inside && k < 3; ++k) {
            near.corners.push_back(static_cast<unsigned int>(near.positions.size()));
            near.positions.push_back(search.mesh.positions[corners[3 * t + k]]);
            near.normals.push_back(search.mesh.normals[corners[3 * t + k]]);
            meshVertex.push_back(corners[3 * t + k]);
        }
    }
    if (near.corners.empty()) {
        return findProbeTriangle(search.mesh, modelview, point);
    }
    ProbeTriangle found = findProbeTriangle(near, modelview, point);
    for (unsigned int& vertex : found.vertices) {
        vertex = found.found ? meshVertex[vertex] : 0;
    }
    return found;
}

const Matrix4* modelviewOfDraw(int draw) {
    for (const auto& entry : drawModelviews) {
        if (entry.first == draw) {
            return &entry.second;
        }
    }
    return nullptr;
}

// Draws the pass into the target for the rectangle of framebuffer pixels whose top left is
// (left, top), and reads it back; the framebuffer, viewport and read buffer in use are put back.
void drawRegion(PassTarget& target, int left, int top, int columns, int rows, int width,
                int height, const float projection[16], std::vector<float>& values) {
    GLint savedFramebuffer = 0;
    GLint savedViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport);

    bindTarget(target, columns, rows);
    // Rows of the window count from the bottom: the rectangle's bottom row lands on the target's.
    glViewport(-left, -(height - (top + rows)), width, height);
    drawPass(projection);
    readAttachments(columns, rows, values);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    glReadBuffer(savedFramebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}

}  // namespace

ProbeSample runProbePass(int x, int y, int width, int height, const float projection[16],
                         bool withTriangle) {
    forgetProbeDraws();
    if (x < 0 || y < 0 || x >= width || y >= height || !programReady()) {
        return ProbeSample();
    }
    std::vector<float> values;
    drawRegion(pixelTarget, x, y, 1, 1, width, height, projection, values);
    int draw = 0;
    ProbeSample sample = sampleAt(values, 0, 4, draw);
    const Matrix4* modelview = modelviewOfDraw(draw);
    if (needsTriangle(sample, withTriangle) && modelview != nullptr) {
        takeTriangle(sample, findProbeTriangle(probeDrawMesh(sample.group, sample.drawInGroup),
                                               *modelview, sample.P));
    }
    return sample;
}

std::vector<ProbeSample> runProbePassAt(const std::vector<FramePixel>& pixels, int width,
                                        int height, const float projection[16],
                                        bool withTriangle) {
    std::vector<ProbeSample> samples(pixels.size());
    if (!programReady()) {
        return samples;
    }
    const auto inside = [width, height](const FramePixel& p) {
        return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
    };
    std::map<int, DrawSearch> searches;  // of the draws found
    std::vector<float> values;
    for (size_t first = 0; first < pixels.size();) {
        if (!inside(pixels[first])) {
            ++first;
            continue;
        }
        // The next pixels inside, as long as their bounding box stays small enough.
        int left = pixels[first].x, right = left, top = pixels[first].y, bottom = top;
        size_t end = first + 1;
        for (; end < pixels.size() && inside(pixels[end]); ++end) {
            const FramePixel& p = pixels[end];
            const long long columns = std::max(right, p.x) - std::min(left, p.x) + 1;
            const long long rows = std::max(bottom, p.y) - std::min(top, p.y) + 1;
            if (columns * rows > kProbeRegionPixels) {
                break;
            }
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int columns = right - left + 1, rows = bottom - top + 1;
        drawRegion(regionTarget, left, top, columns, rows, width, height, projection, values);
        const size_t floats = static_cast<size_t>(columns) * static_cast<size_t>(rows) * 4;
        for (size_t k = first; k < end; ++k) {
            // The rows read back run from the bottom.
            const size_t at = static_cast<size_t>(bottom - pixels[k].y) * columns +
                              static_cast<size_t>(pixels[k].x - left);
            int draw = 0;
            samples[k] = sampleAt(values, at, floats, draw);
            const Matrix4* modelview = modelviewOfDraw(draw);
            if (!needsTriangle(samples[k], withTriangle) || modelview == nullptr) {
                continue;
            }
            auto search = searches.find(draw);
            if (search == searches.end()) {
                search = searches.emplace(draw, drawSearch(samples[k], *modelview)).first;
            }
            ProbeTriangle& last = search->second.last;
            if (!weightsWellInside(last, samples[k].P, last.weights)) {
                last = searchNear(search->second, *modelview, samples[k].P);
            }
            takeTriangle(samples[k], last);
        }
        first = end;
    }
    return samples;
}

bool probeDrawModelview(int group, int drawInGroup, Matrix4& modelview) {
    const Matrix4* found = modelviewOfDraw(group * kDrawsPerGroup + drawInGroup + 1);
    if (found != nullptr) {
        modelview = *found;
    }
    return found != nullptr;
}

void forgetProbeDraws() {
    drawModelviews.clear();
}

bool recordProbeDraws() {
    if (!programReady()) {
        return false;
    }
    // Nothing reaches a framebuffer: the draws only hand their model-view matrices over.
    glEnable(GL_RASTERIZER_DISCARD);
    {
        const DrawingProgram pass(program, modelviewLocation, countDraw);
        drawGroups();
    }
    glDisable(GL_RASTERIZER_DISCARD);
    return true;
}

void releaseProbePass() {
    if (program != 0) {
        glDeleteProgram(program);
    }
    program = 0;
    projectionLocation = modelviewLocation = drawLocation = -1;
    programTried = false;
    releaseTarget(pixelTarget);
    releaseTarget(regionTarget);
}
