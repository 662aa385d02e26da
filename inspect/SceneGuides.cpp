/*
 * Builds coloured triangles and lines that explain a probed point and the spot light, and draws
 * them over the frame with a small program of its own. probeArrows picks directions from a report
 * and arrowTriangles makes them flat shapes; spotConeLines outlines the cone down to the floor.
 * These builders make no OpenGL calls, while the draw functions all go through drawGuides, which
 * builds the shared program, vertex array and buffer at the first draw that has vertices. Drawing
 * and releaseSceneGuides need the context to be current.
 */
#include "inspect/SceneGuides.h"

#include "inspect/GlProgram.h"
#include "math/Angles.h"
#include "scene/SceneLights.h"

#include <cmath>
#include <cstddef>

namespace {

// Half widths are measured from the arrow's middle line, so the shaft is 0.05 wide and the head
// 0.16.
constexpr double kShaftHalfWidth = 0.025;  // scene units
constexpr double kHeadHalfWidth = 0.08;
// Taken out of the arrow's length and not added to it.
constexpr double kHeadLength = 0.25;
// The rim is lifted this far above the floor, so that the floor does not hide it.
constexpr double kRimLift = 0.01;

// There is no model-view matrix: the positions must already be in the space that the projection
// starts from, which is eye space for the arrows and the cone.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 colour;
uniform mat4 projectionMatrix;
out vec3 guideColour;
void main()
{
    guideColour = colour;
    gl_Position = projectionMatrix * vec4(position, 1.0);
}
)";

const char* const kFragmentSource = R"(#version 330 core
in vec3 guideColour;
out vec4 fragColor;
void main()
{
    fragColor = vec4(guideColour, 1.0);
}
)";

GLuint program = 0;
// Tells a program not yet tried from one that failed to build, so that a failure is not repeated
// at every draw.
bool programTried = false;
GLuint vao = 0;
GLuint vbo = 0;

GuideVertex vertex(const Vector3& p, const Vector3& colour) {
    return {{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)},
            {static_cast<float>(colour.x), static_cast<float>(colour.y),
             static_cast<float>(colour.z)}};
}

// A unit vector across the direction, in the plane facing the eye at p.
Vector3 across(const Vector3& direction, const Vector3& p) {
    // Perpendicular both to the arrow and to the line from p to the eye, so that the flat arrow
    // shows its full width. For p = (0, 0, -5) and direction (1, 0, 0) the product is (0, -5, 0),
    // which gives (0, -1, 0).
    Vector3 side = cross(direction, -p);
    // The product vanishes when the arrow points straight at or away from the eye, or starts at
    // the eye. The x axis then stands in, and the y axis if the arrow runs along x.
    if (side.length() < 1e-9) {
        side = cross(direction, Vector3(1.0, 0.0, 0.0));
    }
    if (side.length() < 1e-9) {
        side = cross(direction, Vector3(0.0, 1.0, 0.0));
    }
    return unit(side);
}

// Two unit vectors that make a right-handed frame with the unit axis.
void perpendiculars(const Vector3& axis, Vector3& u, Vector3& v) {
    const Vector3 helper =
        std::fabs(axis.x) < 0.9 ? Vector3(1.0, 0.0, 0.0) : Vector3(0.0, 1.0, 0.0);
    // The helper is never nearly parallel to the axis, so this product has a length worth
    // normalising. v needs no unit call, being the product of two perpendicular unit vectors.
    u = unit(cross(axis, helper));
    v = cross(axis, u);
}

bool ready() {
    if (!programTried) {
        programTried = true;
        program = buildGlProgram("guide", kVertexSource, kFragmentSource);
        if (program != 0) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            // The vertex array records the buffer bound at this moment, so vbo has to be bound
            // first. Later glBufferData calls refill the same buffer object, and these pointers
            // stay valid.
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GuideVertex),
                                  reinterpret_cast<void*>(offsetof(GuideVertex, position)));
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GuideVertex),
                                  reinterpret_cast<void*>(offsetof(GuideVertex, colour)));
            glEnableVertexAttribArray(1);
        }
    }
    return program != 0;
}

// Draws with the guides' program in the frame's framebuffer, then puts back what it changed.
void drawGuides(GLenum mode, const std::vector<GuideVertex>& vertices, const Matrix4& projection,
                bool depthTest) {
    // The test for vertices comes first, so an empty list does not cause the program to be built.
    if (vertices.empty() || !ready()) {
        return;
    }
    GLint savedProgram = 0, savedVao = 0, savedPolygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVao);
    glGetIntegerv(GL_POLYGON_MODE, savedPolygonMode);
    const GLboolean savedDepthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean savedCull = glIsEnabled(GL_CULL_FACE);

    glUseProgram(program);
    float projectionFloats[16];
    glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                       projection.dumpByColumns(projectionFloats));
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Replaces the buffer's whole store on each draw, so the number of vertices may change freely
    // from call to call.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GuideVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    // Guides stay solid even when the scene is drawn as wireframe.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The winding of an arrow's triangles depends on its direction and the eye, so culling could
    // remove some of them.
    glDisable(GL_CULL_FACE);
    (depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));

    (savedDepthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
    (savedCull ? glEnable : glDisable)(GL_CULL_FACE);
    // The front mode is enough, since a core profile sets front and back together.
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(savedPolygonMode[0]));
    glBindVertexArray(static_cast<GLuint>(savedVao));
    glUseProgram(static_cast<GLuint>(savedProgram));
}

}  // namespace

// A hit gives N and V, then two arrows for each light in use: with two such lights, six arrows. A
// report without a hit gives none.
std::vector<ProbeArrow> probeArrows(const ProbeReport& report) {
    std::vector<ProbeArrow> arrows;
    if (!report.hit) {
        return arrows;
    }
    const phLightingResult& r = report.lighting;
    arrows.push_back({r.P, r.N, probeNormalColour(), "N"});
    arrows.push_back({r.P, r.V, probeViewerColour(), "V"});
    for (int i = 0; i < r.lightCount; ++i) {
        const phLightTerms& t = r.lights[i];
        if (!t.used) {
            continue;
        }
        // Numbered by the light's index and not by how many were used: if lights 0 and 2 are in
        // use, the labels are L1 and L3.
        const std::string number = std::to_string(i + 1);
        arrows.push_back({r.P, t.L, probeLightColour(i), "L" + number});
        // H or R is made unit length here so that its arrow is as long as kArrowLength; the other
        // directions are passed on as the report has them.
        arrows.push_back({r.P, unit(report.halfway ? t.H : t.R), probeHalfwayColour(i),
                          (report.halfway ? "H" : "R") + number});
    }
    return arrows;
}

std::vector<GuideVertex> arrowTriangles(const std::vector<ProbeArrow>& arrows) {
    std::vector<GuideVertex> vertices;
    for (const ProbeArrow& arrow : arrows) {
        // The arrow's length is kArrowLength times that of its direction, so a direction has to be
        // a unit vector to give the common length.
        const Vector3 tip = arrow.from + kArrowLength * arrow.direction;
        const Vector3 neck = arrow.from + (kArrowLength - kHeadLength) * arrow.direction;
        const Vector3 side = across(arrow.direction, arrow.from);
        const Vector3 shaft = kShaftHalfWidth * side;
        const Vector3 head = kHeadHalfWidth * side;
        // Nine corners for each arrow: two triangles for the shaft, then one for the head, whose
        // base lies across the neck.
        const Vector3 corners[] = {arrow.from - shaft, arrow.from + shaft, neck + shaft,
                                   arrow.from - shaft, neck + shaft,       neck - shaft,
                                   neck - head,        neck + head,        tip};
        for (const Vector3& corner : corners) {
            vertices.push_back(vertex(corner, arrow.colour));
        }
    }
    return vertices;
}

std::vector<GuideVertex> spotConeLines(const phLight& spot, const Matrix4& view) {
    std::vector<GuideVertex> vertices;
    // The floor is the scene's plane y = 0, brought through the view matrix. The spot's position
    // and direction are used as they are and must be in eye space already.
    const Vector3 floorNormal = unit(view.transformDirection(Vector3(0.0, 1.0, 0.0)));
    const Vector3 floorPoint =
        view.transformPoint(Vector3(0.0, 0.0, 0.0)) + kRimLift * floorNormal;
    // The clamp keeps the square root below from getting a negative value. A cosine of 0.8 gives a
    // sine of 0.6.
    const double cosine = std::fmin(1.0, std::fmax(-1.0, static_cast<double>(spot.SpotCosCutoff)));
    const double sine = std::sqrt(1.0 - cosine * cosine);
    const Vector3 axis = unit(spot.SpotDirection);
    Vector3 u, v;
    perpendiculars(axis, u, v);
    const Vector3 colour = probeLightColour(kSpotLight);

    std::vector<Vector3> rim;
    for (int k = 0; k < kConeRimSegments; ++k) {
        const double angle = kTwoPi * k / kConeRimSegments;
        // Goes once round the cone at the cutoff angle. The ray has unit length, so reach is a
        // true distance along it.
        const Vector3 ray = cosine * axis + sine * (std::cos(angle) * u + std::sin(angle) * v);
        const double along = dot(ray, floorNormal);
        double reach = kConeReach;
        // Only a ray that descends can meet the floor, and the test also rules out a division by
        // zero. From 5 units above the lifted plane, a ray with along = -0.5 meets it at -5 / -0.5
        // = 10, unless kConeReach is shorter.
        if (along < 0.0) {
            reach = std::fmin(reach, dot(floorPoint - spot.Position, floorNormal) / along);
        }
        // For a spot below the lifted plane a descending ray gives a negative distance; the limit
        // of zero then puts the rim point at the spot itself.
        rim.push_back(spot.Position + std::fmax(reach, 0.0) * ray);
    }
    for (int k = 0; k < kConeRimSegments; ++k) {
        vertices.push_back(vertex(rim[k], colour));
        // The remainder joins the last rim point to the first. GL_LINES shares no vertices, so
        // each segment brings both of its ends.
        vertices.push_back(vertex(rim[(k + 1) % kConeRimSegments], colour));
    }
    for (int k = 0; k < kConeSideLines; ++k) {
        vertices.push_back(vertex(spot.Position, colour));
        // Multiplying before dividing spreads the side lines evenly: 48 segments and 4 lines, for
        // instance, would use the rim points 0, 12, 24 and 36.
        vertices.push_back(vertex(rim[k * kConeRimSegments / kConeSideLines], colour));
    }
    return vertices;
}

// Without the depth test the scene never covers these triangles, and among themselves the later
// ones lie on top.
void drawGuideTriangles(const std::vector<GuideVertex>& vertices, const Matrix4& projection) {
    drawGuides(GL_TRIANGLES, vertices, projection, false);
}

void drawPixelTriangles(const std::vector<GuideVertex>& vertices) {
    GLint viewport[4] = {0, 0, 0, 0};
    // The projection follows the size of the viewport in force at the call, so the viewport has to
    // be set before.
    glGetIntegerv(GL_VIEWPORT, viewport);
    drawGuides(GL_TRIANGLES, vertices, pixelProjection(viewport[2], viewport[3]), false);
}

// Tested against the frame's depth, so surfaces in front hide the lines; the depth buffer must
// still hold the scene.
void drawGuideLines(const std::vector<GuideVertex>& vertices, const Matrix4& projection) {
    drawGuides(GL_LINES, vertices, projection, true);
}

void releaseSceneGuides() {
    // The buffer and vertex array exist only if the program was built, so one test covers all
    // three.
    if (program != 0) {
        glDeleteProgram(program);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        program = vao = vbo = 0;
    }
    // Cleared even when nothing was deleted, so that the next draw tries to build the program
    // again.
    programTried = false;
}
