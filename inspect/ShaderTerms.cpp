/*
 * Runs the lighting block in use at given surface points and reads its intermediate values back to
 * the CPU. evaluateShaderTerms gives its points one shared material and passes them to
 * evaluateShaderTermPoints, which uploads them, captures one run per point and light, and unpacks
 * the runs into copies of the textbook results. Both rely on ready(), which builds the program on
 * first use and again when the block's text differs. The program, buffers and vertex array are
 * shared in one Evaluator until releaseShaderTerms deletes them.
 */
#include "inspect/ShaderTerms.h"

#include "inspect/GlProgram.h"
#include "shader/GlShaderMgr.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

// Ten vec4 per point and light, read back in this order.
const char* const kOutputs[] = {"probe0", "probe1", "probe2", "probe3", "probe4",
                                "probe5", "probe6", "probe7", "probe8", "probe9"};
constexpr int kOutputCount = 10;
// 40 floats, so 160 bytes a run; the unpacking at the end of evaluateShaderTermPoints steps
// through the captured values by this stride.
constexpr int kFloatsPerRun = 4 * kOutputCount;

// The values of a light in the first outputs, as the main below writes them: a vector in xyz and
// a factor (or nothing) in w. The colour and V follow them.
using LightVector = Vector3 phLightTerms::*;
using LightFactor = double phLightTerms::*;
// Row n describes output n, so the rows must stay in the order in which the shader's main writes
// probe0 to probe7. Row 1, for example, sends probe1.xyz to H and probe1.w to spot. A null scalar
// marks a w that the shader fills with 0.0 and the unpacking skips.
const struct {
    LightVector vector;
    LightFactor scalar;
} kLightLayout[] = {
    {&phLightTerms::L, &phLightTerms::att},
    {&phLightTerms::H, &phLightTerms::spot},
    {&phLightTerms::R, &phLightTerms::f},
    {&phLightTerms::F, &phLightTerms::NdotL},
    {&phLightTerms::a, &phLightTerms::k},
    {&phLightTerms::diffuse, &phLightTerms::highlight},
    {&phLightTerms::s, nullptr},
    {&phLightTerms::contribution, nullptr},
};
// Must equal the number of rows above, since the unpacking loop runs up to it; outputs 8 and 9 are
// read separately.
constexpr int kLightOutputs = 8;

// GLSL allows only white space and comments ahead of #version, so the string opens with it and
// ready() puts this text before the block. The locations 0 to 6 are the indices of kInputSizes.
const char* const kHead = R"(#version 330 core
// The probe's evaluation of the lighting code in use, at given points.
layout(location = 0) in vec3 probeP;
layout(location = 1) in vec3 probeN;
layout(location = 2) in vec3 probeEmissive;
layout(location = 3) in vec3 probeAmbient;
layout(location = 4) in vec3 probeDiffuse;
layout(location = 5) in vec3 probeSpecular;
layout(location = 6) in vec2 probeScalars;  // n, useFresnel
out vec4 probe0;
out vec4 probe1;
out vec4 probe2;
out vec4 probe3;
out vec4 probe4;
out vec4 probe5;
out vec4 probe6;
out vec4 probe7;
out vec4 probe8;
out vec4 probe9;
)";

// One instance per point, its inputs advancing once an instance, and one run per light in it:
// gl_VertexID is the light.
const char* const kMain = R"(
void main()
{
    int i = gl_VertexID;
    vec3 V = viewerDirection(probeP);
    LightTerms t = calcLightTerms(i, probeP, probeN, V, probeAmbient, probeDiffuse,
                                  probeSpecular, probeScalars.x, probeScalars.y);
    probe0 = vec4(t.L, t.att);
    probe1 = vec4(t.H, t.spot);
    probe2 = vec4(t.R, t.f);
    probe3 = vec4(t.F, t.NdotL);
    probe4 = vec4(t.a, t.k);
    probe5 = vec4(t.diffuse, t.highlight);
    probe6 = vec4(t.s, 0.0);
    probe7 = vec4(t.contribution, 0.0);
    probe8 = vec4(calcPhongLighting(probeP, probeN, probeEmissive, probeAmbient, probeDiffuse,
                                    probeSpecular, probeScalars.x, probeScalars.y), 0.0);
    probe9 = vec4(V, 0.0);
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// Nothing is drawn, but a program needs a fragment stage in WebGL 2.
const char* const kFragment = R"(#version 330 core
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.0);
}
)";

// builtFrom and tried are set before the build, so they also remember a failure: tried with
// program 0 means that this text did not build.
struct Evaluator {
    std::string builtFrom;  // the block's text the program was built from
    bool tried = false;
    GLuint program = 0;
    GLuint buffer = 0;  // the values handed back
    GLuint inputs = 0;  // the points, their normals and materials
    GLuint vertexArray = 0;
};

// The inputs of one point, as the attributes of the main above read them.
constexpr int kInputFloats = 20;
// Components per attribute, indexed by location. They must add up to kInputFloats: six vectors of
// 3 and one pair give 20.
const int kInputSizes[] = {3, 3, 3, 3, 3, 3, 2};
Evaluator evaluator;

// The lighting code in use, or null when there is no such block.
const std::string* blockInUse() {
    // The result points into the registry, so it is for use at once; ready() keeps a copy of the
    // text instead.
    const size_t at = GlShaderMgr::FindShdrInfo("calcPhongLighting");
    return at == GlShaderMgr::kNotFound ? nullptr : &GlShaderMgr::registry()[at].sourceText;
}

// True when a program for the block's present text is ready to use. The whole text is compared at
// each call, so an edited block is rebuilt without anyone resetting the evaluator.
bool ready() {
    const std::string* block = blockInUse();
    if (block == nullptr) {
        return false;
    }
    // A text that failed before returns false here without being compiled again.
    if (evaluator.tried && evaluator.builtFrom == *block) {
        return evaluator.program != 0;
    }
    if (evaluator.program != 0) {
        glDeleteProgram(evaluator.program);
    }
    evaluator.tried = true;
    evaluator.builtFrom = *block;
    const std::string vertex = kHead + *block + kMain;
    evaluator.program = buildGlProgram("probe's shader evaluation", vertex.c_str(), kFragment,
                                       kOutputCount, kOutputs);
    if (evaluator.program == 0) {
        return false;
    }
    bindLightingBlocks(evaluator.program);
    // The buffers and the vertex array do not depend on the shader's text, so they are made once,
    // after the first successful build, and outlive later rebuilds.
    if (evaluator.buffer == 0) {
        glGenBuffers(1, &evaluator.buffer);
        glGenBuffers(1, &evaluator.inputs);
        glGenVertexArrays(1, &evaluator.vertexArray);
        GLint vertexArray = 0, arrayBuffer = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glBindVertexArray(evaluator.vertexArray);
        // glVertexAttribPointer records the buffer bound at the time of the call, so inputs is
        // bound first; later uploads refill the same buffer and the layout still holds. The
        // offsets are 0, 3, 6, 9, 12, 15 and 18 floats within a stride of 80 bytes.
        glBindBuffer(GL_ARRAY_BUFFER, evaluator.inputs);
        int offset = 0;
        for (GLuint location = 0; location < std::size(kInputSizes); ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, kInputSizes[location], GL_FLOAT, GL_FALSE,
                                  kInputFloats * sizeof(float),
                                  reinterpret_cast<const void*>(offset * sizeof(float)));
            glVertexAttribDivisor(location, 1);
            offset += kInputSizes[location];
        }
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    }
    return true;
}

Vector3 xyz(const float* v) {
    return {v[0], v[1], v[2]};
}

void addVector(std::vector<float>& floats, const Vector3& v) {
    floats.insert(floats.end(),
                  {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
}

// Packs each point as 20 floats in the order of locations 0 to 6, so a change here needs the same
// change in kHead and kInputSizes. UseFresnel travels as 1.0 or 0.0 because it shares a float pair
// with the exponent.
std::vector<float> inputsOf(const ShaderTermPoint* points, int count) {
    std::vector<float> floats;
    floats.reserve(static_cast<size_t>(count) * kInputFloats);
    for (int k = 0; k < count; ++k) {
        const phMaterial& m = points[k].material;
        for (const Vector3& v : {points[k].P, points[k].N, m.EmissiveColor, m.AmbientColor,
                                 m.DiffuseColor, m.SpecularColor}) {
            addVector(floats, v);
        }
        floats.insert(floats.end(), {m.SpecularExponent, m.UseFresnel ? 1.0f : 0.0f});
    }
    return floats;
}

}  // namespace

bool evaluateShaderTerms(const Vector3* P, const Vector3* N, int count, const phMaterial& material,
                         const phLightingResult* textbook, phLightingResult* results) {
    // The points are copied into a fixed array, so a larger count is refused before anything is
    // written.
    if (count < 1 || count > kShaderTermPoints) {
        return false;
    }
    ShaderTermPoint points[kShaderTermPoints];
    for (int k = 0; k < count; ++k) {
        points[k] = {P[k], N[k], material};
    }
    return evaluateShaderTermPoints(points, count, textbook, results);
}

bool evaluateShaderTermPoints(const ShaderTermPoint* points, int count,
                              const phLightingResult* textbook, phLightingResult* results) {
    if (count < 1 || !ready()) {
        return false;
    }
    // The first entry's light count serves for all points, so every textbook entry has to be for
    // the same lights.
    const int lights = textbook[0].lightCount;
    // Without lights there are no runs to capture, so the textbook's values are the results and
    // the call still succeeds.
    if (lights < 1) {
        for (int k = 0; k < count; ++k) {
            results[k] = textbook[k];
        }
        return true;
    }
    GLint program = 0, vertexArray = 0, feedbackBuffer = 0, arrayBuffer = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_TRANSFORM_FEEDBACK_BUFFER_BINDING, &feedbackBuffer);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);

    glUseProgram(evaluator.program);
    const std::vector<float> inputs = inputsOf(points, count);
    glBindBuffer(GL_ARRAY_BUFFER, evaluator.inputs);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inputs.size() * sizeof(float)),
                 inputs.data(), GL_STREAM_DRAW);

    const size_t runs = static_cast<size_t>(count) * static_cast<size_t>(lights);
    std::vector<float> values(runs * kFloatsPerRun, 0.0f);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(values.size() * sizeof(float));
    glBindVertexArray(evaluator.vertexArray);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, evaluator.buffer);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    // The capture writes to indexed binding point 0, while glBufferData and glGetBufferSubData use
    // the general binding; both have to name this buffer.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, evaluator.buffer);
    glEnable(GL_RASTERIZER_DISCARD);
    glBeginTransformFeedback(GL_POINTS);
    // The instances are captured one after the other, each with its runs in order.
    glDrawArraysInstanced(GL_POINTS, 0, lights, count);
    glEndTransformFeedback();
    glDisable(GL_RASTERIZER_DISCARD);
    glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, bytes, values.data());
    // This call clears the general binding too, so the caller's buffer is bound again only after
    // it.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLuint>(feedbackBuffer));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glUseProgram(static_cast<GLuint>(program));

    for (int k = 0; k < count; ++k) {
        phLightingResult& r = results[k];
        // Starting from the textbook keeps what the shader does not hand back, such as E, A and
        // each light's used flag, which is tested below.
        r = textbook[k];
        r.P = points[k].P;
        r.N = points[k].N;
        r.sum = r.E + r.A;
        for (int i = 0; i < lights; ++i) {
            // Runs are ordered by point, then by light: with 3 lights, light 2 of point 1 is run 1
            // * 3 + 2 = 5 and starts at float 200.
            const float* v = &values[(static_cast<size_t>(k) * lights + i) * kFloatsPerRun];
            phLightTerms& t = r.lights[i];
            for (int out = 0; out < kLightOutputs; ++out) {
                t.*kLightLayout[out].vector = xyz(v + 4 * out);
                if (kLightLayout[out].scalar != nullptr) {
                    t.*kLightLayout[out].scalar = v[4 * out + 3];
                }
            }
            if (!t.used) {
                t.contribution = Vector3();
            }
            r.sum = r.sum + t.contribution;
            // The colour and V are the same in each run of a point, so the first run is enough;
            // probe8 starts at float 32 and probe9 at float 36.
            if (i == 0) {
                r.colour = xyz(v + 32);
                r.V = xyz(v + 36);
            }
        }
    }
    return true;
}

// The buffers and the vertex array are created together, so one test covers all three. The reset
// also clears tried, so a later evaluation would build everything again.
void releaseShaderTerms() {
    if (evaluator.program != 0) {
        glDeleteProgram(evaluator.program);
    }
    if (evaluator.buffer != 0) {
        glDeleteBuffers(1, &evaluator.buffer);
        glDeleteBuffers(1, &evaluator.inputs);
        glDeleteVertexArrays(1, &evaluator.vertexArray);
    }
    evaluator = Evaluator();
}
