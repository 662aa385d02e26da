#pragma once
// How the pixel probe learns what the scene shows at a pixel: one pass of the scene's draws,
// with a program of its own, into a framebuffer of a single pixel whose viewport is shifted so
// that this pixel is the probed one. The program writes the eye-space position and normal as
// the Phong fragment shader receives them, the material of the draw and which draw it is; in
// Gouraud mode the mesh of that draw, generated again on the CPU, gives the triangle under that
// point with the weights by which the pixel blends its three vertices (inspect/ProbeTriangle).
// The probe (inspect/Probe) calls it right after the frame is drawn; nothing of it runs
// otherwise.

#include <GL/glew.h>

#include "inspect/ProbeTriangle.h"
#include "lighting/phMaterial.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"

#include <string>
#include <vector>

// The texel under the probed point of a learner's model where its material is textured.
struct ProbeTexel {
    bool used = false;
    std::string texture;  // the image file's name
    int column = 0;       // from the image's top left, as the file stores it
    int row = 0;
    Vector3 colour;  // 0 to 1, as stored
};

struct ProbeSample {
    bool hit = false;      // a surface of the scene covers the pixel
    int group = -1;        // 0 floor, 1 ripple surface, 2 the animated group, 3 the light markers
    int drawInGroup = -1;  // which of the group's model-view matrices drew it
    Vector3 P;             // eye-space position, interpolated as for the Phong fragment shader
    Vector3 N;             // eye-space normal, interpolated, before it is made unit length again
    phMaterial material;
    Vector3 vertexP[3];  // the triangle's vertices in eye space, as the vertex shader made them
    Vector3 vertexN[3];  // their unit normals
    double weights[3] = {0.0, 0.0, 0.0};  // how the pixel blends what the vertices carry
    ProbeTexel texel;                     // what the texture gives there, on a textured model
};

constexpr int kProbeGroupCount = 4;

// Draws the scene once into the probe's framebuffer for the framebuffer pixel (x, y), counted
// from the top left of a framebuffer of width by height pixels, with the projection as the
// programs have it, and reads back what covers the pixel; withTriangle searches the draw found
// for its triangle's vertices and weights (Gouraud mode), which are zero otherwise.
// The animation does not advance. The framebuffer, viewport, program and model-view location
// in use are put back afterwards.
ProbeSample runProbePass(int x, int y, int width, int height, const float projection[16],
                         bool withTriangle);

// A framebuffer pixel, counted from the top left.
struct FramePixel {
    int x = 0;
    int y = 0;
};

// The most pixels of one piece of runProbePassAt: its framebuffer is at most this large.
constexpr long long kProbeRegionPixels = 1 << 16;

// The same for many pixels at once, such as those along a line: each run of consecutive pixels
// whose bounding box holds at most kProbeRegionPixels is one pass of the scene into a framebuffer
// of that box, read back whole. A pixel outside the framebuffer has no surface. The meshes of
// the draws found are generated once for all the pixels.
std::vector<ProbeSample> runProbePassAt(const std::vector<FramePixel>& pixels, int width,
                                        int height, const float projection[16], bool withTriangle);

// The mesh of a group's draw as the group draws it at the current mesh resolution, generated
// again on the CPU for the triangle search; empty for a draw that the group does not have.
ProbeMesh probeDrawMesh(int group, int drawInGroup);

// The model-view matrix with which the last pass, or recordProbeDraws, drew the group's draw;
// false for a draw that it did not make (a pass outside the framebuffer makes none).
bool probeDrawModelview(int group, int drawInGroup, Matrix4& modelview);
// Forgets the draws of the last pass, as a pass outside the framebuffer does.
void forgetProbeDraws();
// Makes the scene's draws as the pass does, with rasterising off, only to learn each draw's
// model-view matrix now (after a view turn or a step of the animation); false when the pass's
// program cannot be built.
bool recordProbeDraws();

// Deletes the pass's program and framebuffer; called at shutdown while the context exists.
void releaseProbePass();
