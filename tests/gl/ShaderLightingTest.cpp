// The demo's shader file computes the lighting model: a tilted, non-uniformly scaled plane lit
// by each program is compared pixel by pixel with the CPU lighting reference, for a table of
// lights, materials and switches.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "LightingTestPrograms.h"
#include "LightingReference.h"
#include "OutputCapture.h"
#include "ShaderRegistryScope.h"
#include "app/App.h"
#include "lighting/phLighting.h"
#include "lighting/phMaterial.h"
#include "math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Scene {
    const char* what;
    phGlobalLighting global;
    std::vector<phLight> lights;
    phMaterial material;
    double turn = 0;
    bool bentNormals = false;
};

constexpr int kSize = 48;

// The plane z = 0.3 y of model space, scaled by (2, 1, 0.5), turned about the x axis and moved
// 4 units away from the eye. The non-uniform scale tilts the true normal away from the one the
// plain matrix would give; the turn decides how steeply the eye sees the plane.
const double kCorners[4][3] = {{-60, -60, -18}, {60, -60, -18}, {60, 60, 18}, {-60, 60, 18}};
const Vector3 kPlaneNormal{0, -0.3, 1};
// Per-vertex normals that are not the plane's: interpolated between the vertices, they must be
// made unit length again at each fragment.
const Vector3 kBentNormals[4] = {{-0.4, -0.6, 1}, {0.5, -0.5, 1}, {0.3, 0.2, 1}, {-0.2, 0.1, 1}};

struct Pose {
    double turn = 0;  // about the x axis, radians
    bool bentNormals = false;

    Vector3 toEye(Vector3 p) const {  // the model-view matrix applied to a point
        const double c = std::cos(turn), s = std::sin(turn);
        const Vector3 scaled{2 * p.x, p.y, 0.5 * p.z};
        return {scaled.x, c * scaled.y - s * scaled.z, s * scaled.y + c * scaled.z - 4};
    }
    // Normals transform with the inverse transpose, here the turn after the inverse scale.
    Vector3 normalToEye(Vector3 n) const {
        const double c = std::cos(turn), s = std::sin(turn);
        const Vector3 unscaled{n.x / 2, n.y, n.z / 0.5};
        return unit(
            {unscaled.x, c * unscaled.y - s * unscaled.z, s * unscaled.y + c * unscaled.z});
    }
    void modelview(float m[16]) const {
        const float c = float(std::cos(turn)), s = float(std::sin(turn));
        const float columns[16] = {2, 0, 0, 0, 0, c, s, 0, 0, -0.5f * s, 0.5f * c, 0, 0, 0, -4, 1};
        std::memcpy(m, columns, sizeof columns);
    }
    Vector3 corner(int i) const { return toEye({kCorners[i][0], kCorners[i][1], kCorners[i][2]}); }
    Vector3 modelNormal(int i) const { return bentNormals ? kBentNormals[i] : kPlaneNormal; }
};

// A 90 degree perspective: the ray through NDC (x, y) runs along (x, y, -1).
const float kNear = 0.1f, kFar = 100.0f;
const float kProjection[16] = {1,
                               0,
                               0,
                               0,
                               0,
                               1,
                               0,
                               0,
                               0,
                               0,
                               -(kFar + kNear) / (kFar - kNear),
                               -1,
                               0,
                               0,
                               -2 * kFar* kNear / (kFar - kNear),
                               0};

// Barycentric coordinates of P in the triangle (a, b, c), all in one plane.
bool barycentric(Vector3 P, Vector3 a, Vector3 b, Vector3 c, double w[3]) {
    const Vector3 n = cross(b - a, c - a);
    const double area = dot(n, n);
    w[0] = dot(cross(c - b, P - b), n) / area;
    w[1] = dot(cross(a - c, P - c), n) / area;
    w[2] = 1 - w[0] - w[1];
    return w[0] >= 0 && w[1] >= 0 && w[2] >= 0;
}

// The context state this test changes, as the scene's set-up left it, to be put back after.
struct GlState {
    GLboolean depthTest = GL_FALSE;
    GLboolean cullFace = GL_FALSE;
    GLint polygonMode[2] = {};
    GLint viewport[4] = {};
    GLint program = 0;
    // The buffer ranges bound to uniform binding points 0 and 1.
    GLint rangeBuffer[2] = {}, rangeStart[2] = {}, rangeSize[2] = {};

    static GlState current() {
        GlState state;
        state.depthTest = glIsEnabled(GL_DEPTH_TEST);
        state.cullFace = glIsEnabled(GL_CULL_FACE);
        glGetIntegerv(GL_POLYGON_MODE, state.polygonMode);
        glGetIntegerv(GL_VIEWPORT, state.viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &state.program);
        for (GLuint binding : {0u, 1u}) {
            glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, binding, &state.rangeBuffer[binding]);
            glGetIntegeri_v(GL_UNIFORM_BUFFER_START, binding, &state.rangeStart[binding]);
            glGetIntegeri_v(GL_UNIFORM_BUFFER_SIZE, binding, &state.rangeSize[binding]);
        }
        return state;
    }

    void restore() const {
        (depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
        (cullFace ? glEnable : glDisable)(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GLenum(polygonMode[0]));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(GLuint(program));
        for (GLuint binding : {0u, 1u}) {
            if (rangeSize[binding] > 0) {
                glBindBufferRange(GL_UNIFORM_BUFFER, binding, GLuint(rangeBuffer[binding]),
                                  rangeStart[binding], rangeSize[binding]);
            } else {
                glBindBufferBase(GL_UNIFORM_BUFFER, binding, GLuint(rangeBuffer[binding]));
            }
        }
    }
};

class ShaderLighting : public ::testing::Test {
protected:
    void SetUp() override {
        drainGlErrors();
        saved = GlState::current();
        const std::string err = captureStderr([&] { buildLumoraPrograms(&gouraud, &phong); });
        registry.deleteAtEnd(gouraud);
        registry.deleteAtEnd(phong);
        ASSERT_EQ(err, "");
        ASSERT_NE(gouraud, 0u);
        ASSERT_NE(phong, 0u);

        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colorbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colorbuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(1);
        glGenBuffers(1, &ubo);
        ASSERT_EQ(drainGlErrors(), 0);
    }

    void TearDown() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
        glDeleteBuffers(1, &ubo);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        glDeleteRenderbuffers(1, &colorbuffer);
        glDeleteFramebuffers(1, &framebuffer);
        saved.restore();
    }

    // Writes the scene's lighting into one buffer at the offsets the program reports and binds
    // both of the program's blocks to it.
    void uploadLighting(GLuint program, const Scene& s) {
        const GLuint globalBlock = glGetUniformBlockIndex(program, "phGlobal");
        const GLuint lightBlock = glGetUniformBlockIndex(program, "phLightArray");
        GLint globalSize = 0, lightSize = 0, alignment = 1;
        glGetActiveUniformBlockiv(program, globalBlock, GL_UNIFORM_BLOCK_DATA_SIZE, &globalSize);
        glGetActiveUniformBlockiv(program, lightBlock, GL_UNIFORM_BLOCK_DATA_SIZE, &lightSize);
        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
        const GLint lightStart = (globalSize + alignment - 1) / alignment * alignment;
        std::vector<unsigned char> bytes(lightStart + lightSize, 0);

        auto offset = [&](const std::string& name) {
            const char* names[1] = {name.c_str()};
            GLuint index = GL_INVALID_INDEX;
            glGetUniformIndices(program, 1, names, &index);
            EXPECT_NE(index, GL_INVALID_INDEX) << name;
            GLint at = 0;
            glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &at);
            return at;
        };
        auto put = [&](GLint at, const void* value, size_t size) {
            std::memcpy(&bytes[at], value, size);
        };
        auto putVector3 = [&](GLint at, const Vector3& v) {
            const float f[3] = {float(v.x), float(v.y), float(v.z)};
            put(at, f, sizeof f);
        };
        auto putFloat = [&](GLint at, float v) { put(at, &v, sizeof v); };
        auto putInt = [&](GLint at, GLint v) { put(at, &v, sizeof v); };
        auto putBool = [&](GLint at, bool v) {
            const GLuint word = v ? 0xFFFFFFFFu : 0u;
            put(at, &word, sizeof word);
        };

        // The lighting module's name lists give the members in the order of the records' fields.
        const phGlobalLighting& g = s.global;
        auto global = [&](int member) { return offset(phGlobalMemberNames[member]); };
        putVector3(global(0), g.GlobalAmbientColor);
        putInt(global(1), g.NumLights);
        const bool switches[] = {g.LocalViewer,   g.EnableEmissive, g.EnableDiffuse,
                                 g.EnableAmbient, g.EnableSpecular, g.UseHalfwayVector};
        for (int k = 0; k < 6; ++k) {
            putBool(global(2 + k), switches[k]);
        }
        for (size_t i = 0; i < s.lights.size(); ++i) {
            const phLight& l = s.lights[i];
            // The list names the members of element 0; element i has the same ones.
            auto at = [&](int member) {
                const std::string name = phLightMemberNames[member];
                return lightStart +
                       offset("Lights[" + std::to_string(i) + "]" + name.substr(name.find('.')));
            };
            const bool flags[] = {l.IsEnabled, l.IsAttenuated, l.IsSpotLight, l.IsDirectional};
            for (int k = 0; k < 4; ++k) {
                putBool(at(k), flags[k]);
            }
            const Vector3* vectors[] = {&l.Position, &l.AmbientColor, &l.DiffuseColor,
                                        &l.SpecularColor, &l.SpotDirection};
            for (int k = 0; k < 5; ++k) {
                putVector3(at(4 + k), *vectors[k]);
            }
            const float scalars[] = {l.SpotCosCutoff, l.SpotExponent, l.ConstantAttenuation,
                                     l.LinearAttenuation, l.QuadraticAttenuation};
            for (int k = 0; k < 5; ++k) {
                putFloat(at(9 + k), scalars[k]);
            }
        }
        glBindBuffer(GL_UNIFORM_BUFFER, ubo);
        glBufferData(GL_UNIFORM_BUFFER, bytes.size(), bytes.data(), GL_STATIC_DRAW);
        glBindBufferRange(GL_UNIFORM_BUFFER, 0, ubo, 0, globalSize);
        glBindBufferRange(GL_UNIFORM_BUFFER, 1, ubo, lightStart, lightSize);
        glUniformBlockBinding(program, globalBlock, 0);
        glUniformBlockBinding(program, lightBlock, 1);
    }

    // Draws the plane with the program and returns its pixels, rows from the bottom.
    std::vector<unsigned char> draw(GLuint program, const Scene& s) {
        const Pose pose{s.turn, s.bentNormals};
        float vertices[4 * 6];
        for (int i = 0; i < 4; ++i) {
            const Vector3 n = pose.modelNormal(i);
            const float vertex[6] = {float(kCorners[i][0]),
                                     float(kCorners[i][1]),
                                     float(kCorners[i][2]),
                                     float(n.x),
                                     float(n.y),
                                     float(n.z)};
            std::memcpy(&vertices[i * 6], vertex, sizeof vertex);
        }
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
        float modelview[16];
        pose.modelview(modelview);

        glUseProgram(program);
        uploadLighting(program, s);
        glUniformMatrix4fv(glGetUniformLocation(program, "modelviewMatrix"), 1, GL_FALSE,
                           modelview);
        glUniformMatrix4fv(glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                           kProjection);
        glUniform1i(glGetUniformLocation(program, "applyTexture"), 0);
        s.material.load();
        const GLfloat black[4] = {0, 0, 0, 0};
        glClearBufferfv(GL_COLOR, 0, black);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        std::vector<unsigned char> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(drainGlErrors(), 0);
        return pixels;
    }

    // Compares every pixel with the model at the plane point under the pixel's centre.
    void expectModel(const std::vector<unsigned char>& pixels, const Scene& s) {
        const Pose pose{s.turn, s.bentNormals};
        const Vector3 c[4] = {pose.corner(0), pose.corner(1), pose.corner(2), pose.corner(3)};
        // The plane's own normal, from its edges: an independent check of the inverse transpose.
        const Vector3 planeNormal = unit(cross(c[1] - c[0], c[3] - c[0]));
        Vector3 vertexNormals[4];
        for (int i = 0; i < 4; ++i) {
            vertexNormals[i] = s.bentNormals ? pose.normalToEye(pose.modelNormal(i)) : planeNormal;
        }
        int compared = 0, wrong = 0;
        std::string first;
        for (int row = 0; row < kSize; ++row) {
            for (int col = 0; col < kSize; ++col) {
                const Vector3 ray{(col + 0.5) * 2 / kSize - 1, (row + 0.5) * 2 / kSize - 1, -1};
                const double t = dot(c[0], planeNormal) / dot(ray, planeNormal);
                const Vector3 P = t * ray;
                if (!(t > 0) || -P.z < 2 * kNear || -P.z > kFar / 2) {
                    continue;  // the plane is not seen there, or too near a clipping plane
                }
                // The fan draws the triangles (0, 1, 2) and (0, 2, 3); the normal is
                // interpolated within the one that holds P, and made unit length again.
                double w[3];
                const bool firstTriangle = barycentric(P, c[0], c[1], c[2], w);
                if (!firstTriangle && !barycentric(P, c[0], c[2], c[3], w)) {
                    continue;
                }
                const Vector3* n1 = &vertexNormals[firstTriangle ? 1 : 2];
                const Vector3* n2 = &vertexNormals[firstTriangle ? 2 : 3];
                const Vector3 N = unit(w[0] * vertexNormals[0] + w[1] * *n1 + w[2] * *n2);
                // Where a spot light's cone edge passes within a hair of P, float and double may
                // fall on different sides of it.
                const bool nearSpotEdge =
                    std::any_of(s.lights.begin(), s.lights.end(), [&](const phLight& light) {
                        return light.IsSpotLight &&
                               std::fabs(spotCosine(P, light) - light.SpotCosCutoff) < 1e-4;
                    });
                if (nearSpotEdge) {
                    continue;
                }
                const ReferenceColour want = referenceColour(
                    P, N, s.material, s.global, s.lights.data(), int(s.lights.size()));
                ++compared;
                const unsigned char* got = &pixels[(row * kSize + col) * 4];
                const double channels[3] = {want.r, want.g, want.b};
                for (int k = 0; k < 3; ++k) {
                    const long expected = std::lround(channels[k] * 255);
                    if (std::labs(got[k] - expected) > 2) {
                        if (wrong++ == 0) {
                            first = "pixel (" + std::to_string(col) + ", " + std::to_string(row) +
                                    ") channel " + std::to_string(k) + ": " +
                                    std::to_string(got[k]) + " instead of " +
                                    std::to_string(expected);
                        }
                    }
                }
                EXPECT_EQ(got[3], 255);
            }
        }
        EXPECT_GT(compared, kSize * kSize / 4);
        EXPECT_EQ(wrong, 0) << first;
    }

    ShaderRegistryScope registry;
    GLuint gouraud = 0, phong = 0;
    GLuint framebuffer = 0, colorbuffer = 0, vao = 0, vbo = 0, ubo = 0;
    GlState saved;
};

phMaterial shiny() {
    phMaterial m;
    m.EmissiveColor = {0.05, 0.0, 0.1};
    m.AmbientColor = {0.3, 0.15, 0.1};
    m.DiffuseColor = {0.6, 0.3, 0.2};
    m.SpecularColor = {0.7, 0.7, 0.7};
    m.SpecularExponent = 20;
    return m;
}

phLight pointLight(const Vector3& position) {
    phLight l;
    l.IsEnabled = true;
    l.Position = position;
    l.AmbientColor = {0.1, 0.1, 0.1};
    l.DiffuseColor = {0.8, 0.8, 0.7};
    l.SpecularColor = {0.9, 0.9, 0.9};
    return l;
}

// One light, the distant viewer, the reflected ray and every term on.
Scene oneLight(const char* what, const phLight& light) {
    Scene s{what, {}, {light}, shiny()};
    s.global.NumLights = 1;
    return s;
}

// Turned this far, the plane's normal is about (0, -0.87, 0.5): the eye sees it steeply, and
// a light from below and behind, along kGrazingLight, still falls on its front.
constexpr double kSteepTurn = 0.9;
const Vector3 kGrazingLight{0, -1, -1};

std::vector<Scene> phongScenes() {
    std::vector<Scene> scenes;
    const phLight overhead = pointLight({0.5, 2.0, -1.0});
    Scene base = oneLight("one point light, distant viewer, reflected ray", overhead);
    base.global.GlobalAmbientColor = {0.2, 0.2, 0.2};
    scenes.push_back(base);

    Scene s = base;
    s.what = "local viewer, halfway vector, Fresnel factor";
    s.global.LocalViewer = true;
    s.global.UseHalfwayVector = true;
    s.material.UseFresnel = true;
    scenes.push_back(s);

    s = base;
    s.what = "attenuated spotlight whose cone covers part of the plane";
    s.lights[0].IsAttenuated = true;
    s.lights[0].LinearAttenuation = 0.1;
    s.lights[0].QuadraticAttenuation = 0.05;
    s.lights[0].IsSpotLight = true;
    s.lights[0].SpotDirection = unit({0.0, -0.6, -0.8});
    s.lights[0].SpotCosCutoff = 0.9f;
    s.lights[0].SpotExponent = 3;
    scenes.push_back(s);

    s = base;
    s.what = "each term switched off but emissive";
    s.global.EnableAmbient = false;
    s.global.EnableDiffuse = false;
    s.global.EnableSpecular = false;
    scenes.push_back(s);

    s = base;
    s.what = "emissive off, only specular and ambient";
    s.global.EnableEmissive = false;
    s.global.EnableDiffuse = false;
    scenes.push_back(s);

    s = base;
    s.what = "a disabled light and one beyond NumLights are ignored";
    s.lights = {pointLight({-3, 1, -2}), overhead, pointLight({3, 3, 0})};
    s.lights[0].IsEnabled = false;
    s.global.NumLights = 2;
    scenes.push_back(s);

    s = base;
    s.what = "specular exponent 0 gives the full specular colour";
    s.material.SpecularExponent = 0;
    s.lights[0].SpecularColor = {0.3, 0.2, 0.1};
    scenes.push_back(s);

    s = base;
    s.what = "a light behind the surface leaves only emissive and ambient";
    s.turn = kSteepTurn;
    s.lights[0].IsDirectional = true;
    // Its mirror direction still points towards the viewer: no highlight all the same.
    s.lights[0].Position = {0, 0.2, -0.98};
    s.material.SpecularExponent = 1;
    scenes.push_back(s);

    s = base;
    s.what = "normals bent differently at each vertex";
    s.bentNormals = true;
    s.global.LocalViewer = true;
    scenes.push_back(s);

    for (bool halfway : {false, true}) {
        s = base;
        s.what = halfway ? "plane seen steeply, grazing light, Fresnel factor, halfway vector"
                         : "plane seen steeply, grazing light, Fresnel factor, reflected ray";
        s.turn = kSteepTurn;
        s.lights[0].IsDirectional = true;
        s.lights[0].Position = kGrazingLight;
        s.material.SpecularColor = {0.02, 0.05, 0.02};
        s.material.SpecularExponent = 4;
        s.material.UseFresnel = true;
        s.global.UseHalfwayVector = halfway;
        scenes.push_back(s);
    }

    s = base;
    s.what = "specular exponent 0 where the mirror direction points away from the viewer";
    s.turn = kSteepTurn;
    s.lights[0].IsDirectional = true;
    s.lights[0].Position = {0, -0.3, 0.95};
    s.material.SpecularExponent = 0;
    scenes.push_back(s);

    s = base;
    s.what = "too much light saturates at 1";
    s.lights[0].DiffuseColor = {4, 4, 4};
    scenes.push_back(s);
    return scenes;
}

}  // namespace

TEST_F(ShaderLighting, PhongProgramMatchesTheModelAtEveryPixel) {
    for (const Scene& s : phongScenes()) {
        SCOPED_TRACE(s.what);
        expectModel(draw(phong, s), s);
    }
}

// With a directional light and a distant viewer the model has one value on the whole plane,
// so colours interpolated between the vertices must equal it everywhere.
TEST_F(ShaderLighting, GouraudProgramMatchesTheModelWhereItIsConstant) {
    for (bool steep : {false, true}) {
        Scene s = oneLight("directional light", pointLight({1, 3, 2}));
        s.lights[0].IsDirectional = true;
        s.global.GlobalAmbientColor = {0.1, 0.2, 0.3};
        if (steep) {
            s.turn = kSteepTurn;
            s.lights[0].Position = kGrazingLight;
            s.material.SpecularColor = {0.02, 0.05, 0.02};
            s.material.SpecularExponent = 4;
        }
        for (bool halfway : {false, true}) {
            for (bool fresnel : {false, true}) {
                s.global.UseHalfwayVector = halfway;
                s.material.UseFresnel = fresnel;
                SCOPED_TRACE(std::string(steep ? "grazing light, steep plane" : "light above") +
                             ", halfway " + (halfway ? "on" : "off") + ", Fresnel " +
                             (fresnel ? "on" : "off"));
                expectModel(draw(gouraud, s), s);
                expectModel(draw(phong, s), s);
            }
        }
    }
}
