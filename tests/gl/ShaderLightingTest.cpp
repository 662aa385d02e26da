// The demo's shader file computes the lighting model: a tilted, non-uniformly scaled plane lit
// by each program is compared pixel by pixel with the model evaluated in double precision on
// the CPU, for a table of lights, materials and switches.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "OutputCapture.h"
#include "shader/GlShaderMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, Vec b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
Vec operator*(double s, Vec a) {
    return {s * a.x, s * a.y, s * a.z};
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec normalize(Vec a) {
    return (1.0 / std::sqrt(dot(a, a))) * a;
}

struct Light {
    bool enabled = true, attenuated = false, spot = false, directional = false;
    Vec position, ambient, diffuse, specular, spotDirection{0, 0, -1};
    double spotCosCutoff = 0, spotExponent = 0, constant = 1, linear = 0, quadratic = 0;
};

struct Global {
    Vec ambient;
    int numLights = 1;
    bool localViewer = false, emissive = true, diffuse = true, ambientOn = true, specular = true,
         halfway = false;
};

struct Material {
    Vec emissive, ambient, diffuse, specular;
    double exponent = 0;
    bool fresnel = false;
};

struct Scene {
    const char* what;
    Global global;
    std::vector<Light> lights;
    Material material;
    double turn = 0;
    bool bentNormals = false;
};

// The lighting model, term for term, at eye-space point P with unit normal N. Spotlight
// factors that sit within a hair of the cone's edge are reported, because float and double
// may fall on different sides of it.
Vec lightingModel(const Scene& s, Vec P, Vec N, bool& nearSpotEdge) {
    const Global& g = s.global;
    const Material& m = s.material;
    const Vec V = g.localViewer ? normalize(-1.0 * P) : Vec{0, 0, 1};
    Vec color = (g.emissive ? m.emissive : Vec{}) + (g.ambientOn ? g.ambient * m.ambient : Vec{});
    for (int i = 0; i < g.numLights && i < static_cast<int>(s.lights.size()); ++i) {
        const Light& light = s.lights[i];
        if (!light.enabled) {
            continue;
        }
        Vec L;
        double att = 1;
        if (light.directional) {
            L = normalize(light.position);
        } else {
            const Vec D = light.position - P;
            const double d = std::sqrt(dot(D, D));
            L = (1.0 / d) * D;
            if (light.attenuated) {
                att = 1 / (light.constant + light.linear * d + light.quadratic * d * d);
            }
        }
        double spot = 1;
        if (light.spot) {
            const double c = dot(-1.0 * L, light.spotDirection);
            spot = c >= light.spotCosCutoff ? std::pow(c, light.spotExponent) : 0;
            nearSpotEdge = nearSpotEdge || std::fabs(c - light.spotCosCutoff) < 1e-4;
        }
        const Vec a = g.ambientOn ? light.ambient * m.ambient : Vec{};
        const double NdotL = dot(N, L);
        const Vec d = g.diffuse ? std::max(NdotL, 0.0) * (light.diffuse * m.diffuse) : Vec{};
        Vec sp;
        if (g.specular && NdotL > 0) {
            const Vec H = normalize(L + V);
            const Vec R = 2 * NdotL * N - L;
            const double k = g.halfway ? std::max(dot(N, H), 0.0) : std::max(dot(R, V), 0.0);
            Vec F = m.specular;
            if (m.fresnel) {
                const double w = std::pow(1 - std::max(dot(L, H), 0.0), 5);
                F = m.specular + w * (Vec{1, 1, 1} - m.specular);
            }
            sp = (m.exponent == 0 ? 1.0 : std::pow(k, m.exponent)) * (light.specular * F);
        }
        color = color + (att * spot) * (a + d + sp);
    }
    auto clamp01 = [](double v) { return std::min(std::max(v, 0.0), 1.0); };
    return {clamp01(color.x), clamp01(color.y), clamp01(color.z)};
}

constexpr int kSize = 48;

// The plane z = 0.3 y of model space, scaled by (2, 1, 0.5), turned about the x axis and moved
// 4 units away from the eye. The non-uniform scale tilts the true normal away from the one the
// plain matrix would give; the turn decides how steeply the eye sees the plane.
const double kCorners[4][3] = {{-60, -60, -18}, {60, -60, -18}, {60, 60, 18}, {-60, 60, 18}};
const Vec kPlaneNormal{0, -0.3, 1};
// Per-vertex normals that are not the plane's: interpolated between the vertices, they must be
// made unit length again at each fragment.
const Vec kBentNormals[4] = {{-0.4, -0.6, 1}, {0.5, -0.5, 1}, {0.3, 0.2, 1}, {-0.2, 0.1, 1}};

struct Pose {
    double turn = 0;  // about the x axis, radians
    bool bentNormals = false;

    Vec toEye(Vec p) const {  // the model-view matrix applied to a point
        const double c = std::cos(turn), s = std::sin(turn);
        const Vec scaled{2 * p.x, p.y, 0.5 * p.z};
        return {scaled.x, c * scaled.y - s * scaled.z, s * scaled.y + c * scaled.z - 4};
    }
    // Normals transform with the inverse transpose, here the turn after the inverse scale.
    Vec normalToEye(Vec n) const {
        const double c = std::cos(turn), s = std::sin(turn);
        const Vec unscaled{n.x / 2, n.y, n.z / 0.5};
        return normalize(
            {unscaled.x, c * unscaled.y - s * unscaled.z, s * unscaled.y + c * unscaled.z});
    }
    void modelview(float m[16]) const {
        const float c = float(std::cos(turn)), s = float(std::sin(turn));
        const float columns[16] = {2, 0, 0, 0, 0, c, s, 0, 0, -0.5f * s, 0.5f * c, 0, 0, 0, -4, 1};
        std::memcpy(m, columns, sizeof columns);
    }
    Vec corner(int i) const { return toEye({kCorners[i][0], kCorners[i][1], kCorners[i][2]}); }
    Vec modelNormal(int i) const { return bentNormals ? kBentNormals[i] : kPlaneNormal; }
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
bool barycentric(Vec P, Vec a, Vec b, Vec c, double w[3]) {
    const Vec n = cross(b - a, c - a);
    const double area = dot(n, n);
    w[0] = dot(cross(c - b, P - b), n) / area;
    w[1] = dot(cross(a - c, P - c), n) / area;
    w[2] = 1 - w[0] - w[1];
    return w[0] >= 0 && w[1] >= 0 && w[2] >= 0;
}

class ShaderLighting : public ::testing::Test {
protected:
    void SetUp() override {
        GlShaderMgr::ClearRegistry();
        drainGlErrors();
        ASSERT_EQ(captureStderr([&] {
                      GlShaderMgr::LoadShaderSource(std::string(PHONG_SOURCE_DIR) +
                                                    "/shaders/Lumora.glsl");
                      const char* const gv[] = {"vertexShader_PhongGouraud", "calcPhongLighting"};
                      const char* const gf[] = {"fragmentShader_PhongGouraud", "applyTextureMap"};
                      const char* const pv[] = {"vertexShader_PhongPhong"};
                      const char* const pf[] = {"fragmentShader_PhongPhong", "calcPhongLighting",
                                                "applyTextureMap"};
                      const GLuint g[2] = {GlShaderMgr::CompileShader(2, gv),
                                           GlShaderMgr::CompileShader(2, gf)};
                      const GLuint p[2] = {GlShaderMgr::CompileShader(1, pv),
                                           GlShaderMgr::CompileShader(3, pf)};
                      gouraud = GlShaderMgr::LinkShaderProgram(2, g);
                      phong = GlShaderMgr::LinkShaderProgram(2, p);
                  }),
                  "");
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
        glViewport(0, 0, 800, 600);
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
        auto putVec = [&](GLint at, Vec v) {
            const float f[3] = {float(v.x), float(v.y), float(v.z)};
            put(at, f, sizeof f);
        };
        auto putFloat = [&](GLint at, double v) {
            const float f = float(v);
            put(at, &f, sizeof f);
        };
        auto putBool = [&](GLint at, bool v) {
            const GLuint word = v ? 0xFFFFFFFFu : 0u;
            put(at, &word, sizeof word);
        };

        const Global& g = s.global;
        putVec(offset("GlobalAmbientColor"), g.ambient);
        const GLint numLights = g.numLights;
        put(offset("NumLights"), &numLights, sizeof numLights);
        putBool(offset("LocalViewer"), g.localViewer);
        putBool(offset("EnableEmissive"), g.emissive);
        putBool(offset("EnableDiffuse"), g.diffuse);
        putBool(offset("EnableAmbient"), g.ambientOn);
        putBool(offset("EnableSpecular"), g.specular);
        putBool(offset("UseHalfwayVector"), g.halfway);
        for (size_t i = 0; i < s.lights.size(); ++i) {
            const Light& l = s.lights[i];
            const std::string e = "Lights[" + std::to_string(i) + "].";
            auto at = [&](const char* member) { return lightStart + offset(e + member); };
            putBool(at("IsEnabled"), l.enabled);
            putBool(at("IsAttenuated"), l.attenuated);
            putBool(at("IsSpotLight"), l.spot);
            putBool(at("IsDirectional"), l.directional);
            putVec(at("Position"), l.position);
            putVec(at("AmbientColor"), l.ambient);
            putVec(at("DiffuseColor"), l.diffuse);
            putVec(at("SpecularColor"), l.specular);
            putVec(at("SpotDirection"), l.spotDirection);
            putFloat(at("SpotCosCutoff"), l.spotCosCutoff);
            putFloat(at("SpotExponent"), l.spotExponent);
            putFloat(at("ConstantAttenuation"), l.constant);
            putFloat(at("LinearAttenuation"), l.linear);
            putFloat(at("QuadraticAttenuation"), l.quadratic);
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
            const Vec n = pose.modelNormal(i);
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
        const Material& m = s.material;
        glVertexAttrib3f(3, m.emissive.x, m.emissive.y, m.emissive.z);
        glVertexAttrib3f(4, m.ambient.x, m.ambient.y, m.ambient.z);
        glVertexAttrib3f(5, m.diffuse.x, m.diffuse.y, m.diffuse.z);
        glVertexAttrib3f(6, m.specular.x, m.specular.y, m.specular.z);
        glVertexAttrib1f(7, m.exponent);
        glVertexAttrib1f(8, m.fresnel ? 1.0f : 0.0f);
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
        const Vec c[4] = {pose.corner(0), pose.corner(1), pose.corner(2), pose.corner(3)};
        // The plane's own normal, from its edges: an independent check of the inverse transpose.
        const Vec planeNormal = normalize(cross(c[1] - c[0], c[3] - c[0]));
        Vec vertexNormals[4];
        for (int i = 0; i < 4; ++i) {
            vertexNormals[i] = s.bentNormals ? pose.normalToEye(pose.modelNormal(i)) : planeNormal;
        }
        int compared = 0, wrong = 0;
        std::string first;
        for (int row = 0; row < kSize; ++row) {
            for (int col = 0; col < kSize; ++col) {
                const Vec ray{(col + 0.5) * 2 / kSize - 1, (row + 0.5) * 2 / kSize - 1, -1};
                const double t = dot(c[0], planeNormal) / dot(ray, planeNormal);
                const Vec P = t * ray;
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
                const Vec* n1 = &vertexNormals[firstTriangle ? 1 : 2];
                const Vec* n2 = &vertexNormals[firstTriangle ? 2 : 3];
                const Vec N = normalize(w[0] * vertexNormals[0] + w[1] * *n1 + w[2] * *n2);
                bool nearEdge = false;
                const Vec want = lightingModel(s, P, N, nearEdge);
                if (nearEdge) {
                    continue;
                }
                ++compared;
                const unsigned char* got = &pixels[(row * kSize + col) * 4];
                const double channels[3] = {want.x, want.y, want.z};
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

    GLuint gouraud = 0, phong = 0;
    GLuint framebuffer = 0, colorbuffer = 0, vao = 0, vbo = 0, ubo = 0;
};

Material shiny() {
    return {{0.05, 0.0, 0.1}, {0.3, 0.15, 0.1}, {0.6, 0.3, 0.2}, {0.7, 0.7, 0.7}, 20, false};
}

Light pointLight(Vec position) {
    Light l;
    l.position = position;
    l.ambient = {0.1, 0.1, 0.1};
    l.diffuse = {0.8, 0.8, 0.7};
    l.specular = {0.9, 0.9, 0.9};
    return l;
}

// Turned this far, the plane's normal is about (0, -0.87, 0.5): the eye sees it steeply, and
// a light from below and behind, along kGrazingLight, still falls on its front.
constexpr double kSteepTurn = 0.9;
const Vec kGrazingLight{0, -1, -1};

std::vector<Scene> phongScenes() {
    std::vector<Scene> scenes;
    const Light overhead = pointLight({0.5, 2.0, -1.0});
    Scene base{"one point light, distant viewer, reflected ray", {}, {overhead}, shiny()};
    base.global.ambient = {0.2, 0.2, 0.2};
    scenes.push_back(base);

    Scene s = base;
    s.what = "local viewer, halfway vector, Fresnel factor";
    s.global.localViewer = true;
    s.global.halfway = true;
    s.material.fresnel = true;
    scenes.push_back(s);

    s = base;
    s.what = "attenuated spotlight whose cone covers part of the plane";
    s.lights[0].attenuated = true;
    s.lights[0].linear = 0.1;
    s.lights[0].quadratic = 0.05;
    s.lights[0].spot = true;
    s.lights[0].spotDirection = normalize({0.0, -0.6, -0.8});
    s.lights[0].spotCosCutoff = 0.9;
    s.lights[0].spotExponent = 3;
    scenes.push_back(s);

    s = base;
    s.what = "each term switched off but emissive";
    s.global.ambientOn = false;
    s.global.diffuse = false;
    s.global.specular = false;
    scenes.push_back(s);

    s = base;
    s.what = "emissive off, only specular and ambient";
    s.global.emissive = false;
    s.global.diffuse = false;
    scenes.push_back(s);

    s = base;
    s.what = "a disabled light and one beyond NumLights are ignored";
    s.lights = {pointLight({-3, 1, -2}), overhead, pointLight({3, 3, 0})};
    s.lights[0].enabled = false;
    s.global.numLights = 2;
    scenes.push_back(s);

    s = base;
    s.what = "specular exponent 0 gives the full specular colour";
    s.material.exponent = 0;
    s.lights[0].specular = {0.3, 0.2, 0.1};
    scenes.push_back(s);

    s = base;
    s.what = "a light behind the surface leaves only emissive and ambient";
    s.turn = kSteepTurn;
    s.lights[0].directional = true;
    // Its mirror direction still points towards the viewer: no highlight all the same.
    s.lights[0].position = {0, 0.2, -0.98};
    s.material.exponent = 1;
    scenes.push_back(s);

    s = base;
    s.what = "normals bent differently at each vertex";
    s.bentNormals = true;
    s.global.localViewer = true;
    scenes.push_back(s);

    for (bool halfway : {false, true}) {
        s = base;
        s.what = halfway ? "plane seen steeply, grazing light, Fresnel factor, halfway vector"
                         : "plane seen steeply, grazing light, Fresnel factor, reflected ray";
        s.turn = kSteepTurn;
        s.lights[0].directional = true;
        s.lights[0].position = kGrazingLight;
        s.material.specular = {0.02, 0.05, 0.02};
        s.material.exponent = 4;
        s.material.fresnel = true;
        s.global.halfway = halfway;
        scenes.push_back(s);
    }

    s = base;
    s.what = "specular exponent 0 where the mirror direction points away from the viewer";
    s.turn = kSteepTurn;
    s.lights[0].directional = true;
    s.lights[0].position = {0, -0.3, 0.95};
    s.material.exponent = 0;
    scenes.push_back(s);

    s = base;
    s.what = "too much light saturates at 1";
    s.lights[0].diffuse = {4, 4, 4};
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
        Scene s{"directional light", {}, {pointLight({1, 3, 2})}, shiny()};
        s.lights[0].directional = true;
        s.global.ambient = {0.1, 0.2, 0.3};
        if (steep) {
            s.turn = kSteepTurn;
            s.lights[0].position = kGrazingLight;
            s.material.specular = {0.02, 0.05, 0.02};
            s.material.exponent = 4;
        }
        for (bool halfway : {false, true}) {
            for (bool fresnel : {false, true}) {
                s.global.halfway = halfway;
                s.material.fresnel = fresnel;
                SCOPED_TRACE(std::string(steep ? "grazing light, steep plane" : "light above") +
                             ", halfway " + (halfway ? "on" : "off") + ", Fresnel " +
                             (fresnel ? "on" : "off"));
                expectModel(draw(gouraud, s), s);
                expectModel(draw(phong, s), s);
            }
        }
    }
}
