#include "scene/GroundMeshes.h"

#include "draw_state/DrawState.h"
#include "lighting/ShaderInterface.h"
#include "math/Angles.h"
#include "scene/SceneMaterials.h"

#include <cmath>
#include <cstdint>

int meshRes = kStartMeshRes;
GLuint groundVao[2] = {0, 0};
GLuint groundVbo[2] = {0, 0};
GLuint groundEbo[2] = {0, 0};

namespace {

constexpr int kFloor = 0;
constexpr int kRipple = 1;

// The floor spans -5..5 in x and z.
constexpr int kFloorHalfSize = 5;
// Outer radius of the ripple surface, as the single-precision value the mesh is built from, so
// that every platform generates the same vertices.
constexpr float kRippleOuterRadius = 9.11062f;

// Where the ripple surface stands in the world, and how it is shrunk to fit beside the group.
constexpr double kRippleCentreX = 2.5;
constexpr double kRippleLift = 0.8;
constexpr double kRippleCentreZ = 2.5;
constexpr double kRippleRadialScale = 0.35;
constexpr double kRippleHeightScale = 0.8;

// Binds the vertex array of a mesh together with its two buffers.
void bindGroundMesh(int which) {
    glBindVertexArray(groundVao[which]);
    glBindBuffer(GL_ARRAY_BUFFER, groundVbo[which]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, groundEbo[which]);
}

void uploadMesh(int which, const GroundMeshData& mesh) {
    bindGroundMesh(which);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(unsigned int)),
                 mesh.indices.data(), GL_STATIC_DRAW);
}

// Draws `strips` strips of `length` indices each, stored one after the other.
void drawStrips(int strips, int length) {
    for (int i = 0; i < strips; ++i) {
        const std::uintptr_t byteOffset =
            static_cast<std::uintptr_t>(i) * length * sizeof(unsigned int);
        glDrawElements(GL_TRIANGLE_STRIP, length, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(byteOffset));
    }
}

}  // namespace

int floorVertexCount(int n) {
    return (n + 1) * (n + 1);
}

int floorStripLength(int n) {
    return 2 * n + 2;
}

int rippleVertexCount(int n) {
    return n * n + 1;
}

int rippleStripLength(int n) {
    return 2 * n + 1;
}

GroundMeshData generateFloorMesh(int n) {
    GroundMeshData mesh;
    mesh.vertices.reserve(static_cast<size_t>(floorVertexCount(n)) * kFloorFloatsPerVertex);
    const float size = static_cast<float>(kFloorHalfSize);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const float x = (j * size - (n - j) * size) / n;
            const float z = (i * size - (n - i) * size) / n;
            mesh.vertices.insert(mesh.vertices.end(), {x, 0.0f, z});
        }
    }
    // One strip per row; pairing this row with the next makes every triangle counter-clockwise
    // seen from above.
    mesh.indices.reserve(static_cast<size_t>(n) * floorStripLength(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= n; ++j) {
            mesh.indices.push_back(static_cast<unsigned int>(i * (n + 1) + j));
            mesh.indices.push_back(static_cast<unsigned int>((i + 1) * (n + 1) + j));
        }
    }
    return mesh;
}

GroundMeshData generateRippleMesh(int n) {
    GroundMeshData mesh;
    mesh.vertices.reserve(static_cast<size_t>(rippleVertexCount(n)) * kRippleFloatsPerVertex);
    mesh.vertices.insert(mesh.vertices.end(), {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
    for (int i = 0; i < n; ++i) {
        const float theta = i * kTwoPiFloat / n;
        const float sinTheta = sineOf(theta);
        const float cosTheta = cosineOf(theta);
        for (int j = 1; j <= n; ++j) {
            const float r = j * kRippleOuterRadius / n;
            const float sinR = sineOf(r);
            const float cosR = cosineOf(r);
            // Height h(r) = r sin r / (r + 1) and its derivative, which tilts the normal.
            const float height = (sinR * r) / (r + 1.0f);
            const float slope =
                (cosR * r + sinR) / (r + 1.0f) - (sinR * r) / ((r + 1.0f) * (r + 1.0f));
            // The ring tangent (-sin, 0, cos) crossed with the ray tangent (cos, h', sin).
            const double normalX = -static_cast<double>(cosTheta) * slope;
            const double normalY = static_cast<double>(sinTheta) * sinTheta +
                                   static_cast<double>(cosTheta) * cosTheta;
            const double normalZ = -static_cast<double>(sinTheta) * slope;
            const double inverseLength =
                1.0 / std::sqrt(normalX * normalX + normalY * normalY + normalZ * normalZ);
            mesh.vertices.insert(
                mesh.vertices.end(),
                {r * cosTheta, height, r * sinTheta, static_cast<float>(normalX * inverseLength),
                 static_cast<float>(normalY * inverseLength),
                 static_cast<float>(normalZ * inverseLength)});
        }
    }
    // One strip per sector, from the centre outwards, alternating between the next ray and this
    // one so that the front faces point up; the last sector closes with ray 0.
    mesh.indices.reserve(static_cast<size_t>(n) * rippleStripLength(n));
    for (int i = 0; i < n; ++i) {
        const int thisRay = 1 + i * n;
        const int nextRay = 1 + ((i + 1) % n) * n;
        mesh.indices.push_back(0);
        for (int k = 0; k < n; ++k) {
            mesh.indices.push_back(static_cast<unsigned int>(nextRay + k));
            mesh.indices.push_back(static_cast<unsigned int>(thisRay + k));
        }
    }
    return mesh;
}

void initGroundVaos() {
    glGenVertexArrays(2, groundVao);
    glGenBuffers(2, groundVbo);
    glGenBuffers(2, groundEbo);

    // The floor has no normal array: its constant normal is set when it is drawn.
    bindGroundMesh(kFloor);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE,
                          kFloorFloatsPerVertex * sizeof(float), nullptr);
    glEnableVertexAttribArray(kPositionAttribute);

    bindGroundMesh(kRipple);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE,
                          kRippleFloatsPerVertex * sizeof(float), nullptr);
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE,
                          kRippleFloatsPerVertex * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kNormalAttribute);
}

void buildFloorMesh() {
    uploadMesh(kFloor, generateFloorMesh(meshRes));
}

void buildRippleMesh() {
    uploadMesh(kRipple, generateRippleMesh(meshRes));
}

void drawFloorMesh() {
    glBindVertexArray(groundVao[kFloor]);
    glVertexAttrib3f(kNormalAttribute, kFloorNormal[0], kFloorNormal[1], kFloorNormal[2]);
    materialRed.load();
    // The floor lies in world coordinates: its model-view matrix is the view itself.
    sendModelviewMatrix(viewMatrix);
    drawStrips(meshRes, floorStripLength(meshRes));
}

void drawRippleMesh() {
    glBindVertexArray(groundVao[kRipple]);
    Matrix4 modelview = viewMatrix;
    modelview.translate(kRippleCentreX, kRippleLift, kRippleCentreZ);
    modelview.scale(kRippleRadialScale, kRippleHeightScale, kRippleRadialScale);
    materialYellow.load();
    sendModelviewMatrix(modelview);
    drawStrips(meshRes, rippleStripLength(meshRes));
}
