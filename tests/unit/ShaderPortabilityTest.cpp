// The shipped shader file against the Khronos reference compiler: both programs, built from the
// block lists the program uses, must compile and link as GLSL 3.30 core. Mesa accepts some
// things that stricter drivers refuse, so this catches an edit of the file that works here and
// fails elsewhere. The reader is the program's own, so the stages are exactly what it compiles.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "OutputCapture.h"
#include "ShaderRegistryScope.h"
#include "TempFolder.h"
#include "app/App.h"
#include "inspect/ViewPrograms.h"
#include "shader/GlShaderMgr.h"
#include "shader_reload/ShaderPrograms.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string shippedFile() {
    std::ifstream file(std::string(PHONG_SOURCE_DIR) + "/shaders/Lumora.glsl");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The source of one shader: its blocks joined in list order, as the program joins them.
std::string stageSource(int count, const char* const names[]) {
    std::string source;
    for (int i = 0; i < count; ++i) {
        const size_t at = GlShaderMgr::FindShdrInfo(names[i]);
        EXPECT_NE(at, GlShaderMgr::kNotFound) << names[i];
        if (at != GlShaderMgr::kNotFound) {
            source += GlShaderMgr::registry()[at].sourceText;
        }
    }
    return source;
}

struct Verdict {
    bool ok = false;
    std::string report;  // what went wrong, for the failure message
};

// Compiles and links one program with the reference compiler. Each stage must say it is GLSL
// 3.30 core on its first line: the compiler takes the version from there.
Verdict checkProgram(const ProgramBlockLists& blocks, const std::string& name) {
    const std::string vertex = stageSource(blocks.numVertexBlocks, blocks.vertexBlocks);
    const std::string fragment = stageSource(blocks.numFragmentBlocks, blocks.fragmentBlocks);
    const std::string versionLine = "#version 330 core\n";
    for (const std::string* stage : {&vertex, &fragment}) {
        if (stage->compare(0, versionLine.size(), versionLine) != 0) {
            return {false, name + ": a stage does not begin with " + versionLine + *stage};
        }
    }
    const TempFolder folder("phong-glslang");
    if (!folder.ok()) {
        return {false, "no temporary folder"};
    }
    const CommandResult result =
        runCommand({PHONG_GLSLANG_VALIDATOR, "-l", folder.write(name + ".vert", vertex),
                    folder.write(name + ".frag", fragment)},
                   "", 120.0);
    if (result.status == 127 || result.status == -1) {
        return {false, PHONG_GLSLANG_VALIDATOR " did not run: install glslang-tools"};
    }
    return {result.status == 0, name + ": " + result.out};
}

// Reads the text with the program's reader and checks both programs.
std::vector<Verdict> checkFile(const std::string& text) {
    emptyShaderRegistry();
    std::istringstream in(text);
    bool read = false;
    const std::string err =
        captureStderr([&] { read = GlShaderMgr::ReadShaderSource(in, "Lumora.glsl"); });
    EXPECT_TRUE(read) << err;
    std::vector<Verdict> verdicts = {checkProgram(kGouraudBlocks, "gouraud"),
                                     checkProgram(kPhongBlocks, "phong")};
    emptyShaderRegistry();
    return verdicts;
}

// The programs of one view of the terms, in both modes.
std::vector<Verdict> checkViews(const std::string& text) {
    emptyShaderRegistry();
    std::istringstream in(text);
    captureStderr([&] { GlShaderMgr::ReadShaderSource(in, "Lumora.glsl"); });
    std::vector<Verdict> verdicts;
    for (const phViewInfo& view : phViews) {
        for (const bool gouraud : {true, false}) {
            if (view.block == nullptr) {
                continue;
            }
            const ViewBlockLists lists = viewBlockLists(view.view, gouraud);
            const ProgramBlockLists blocks = {lists.vertexCount, lists.vertex, lists.fragmentCount,
                                              lists.fragment};
            verdicts.push_back(
                checkProgram(blocks, std::string(view.name) + (gouraud ? "-gouraud" : "-phong")));
        }
    }
    emptyShaderRegistry();
    return verdicts;
}

}  // namespace

TEST(ShaderPortability, BothProgramsOfTheShippedFileCompileAndLinkAsGlsl330Core) {
    for (const Verdict& verdict : checkFile(shippedFile())) {
        EXPECT_TRUE(verdict.ok) << verdict.report;
    }
}

TEST(ShaderPortability, EveryViewOfTheTermsCompilesAndLinksAsGlsl330CoreInBothModes) {
    const std::vector<Verdict> verdicts = checkViews(shippedFile());
    EXPECT_EQ(verdicts.size(), static_cast<size_t>(2 * (phViewCount - 1)));
    for (const Verdict& verdict : verdicts) {
        EXPECT_TRUE(verdict.ok) << verdict.report;
    }
}

TEST(ShaderPortability, FaultyEditsAreRefusedInEachProgramTheyBreak) {
    // Each edit of the shipped file breaks both programs or only the one named.
    using Replacements = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* what;
        Replacements replacements;
        bool gouraudOk, phongOk;
        std::string report;  // part of the report of each refused program
    } edits[] = {
        {"a sampler binding, which GLSL 3.30 does not have",
         {{"uniform sampler2D textureMap;", "layout(binding = 0) uniform sampler2D textureMap;"}},
         false,
         false,
         "'binding'"},
        {"a later version on the Phong fragment shader",
         {{"#beginglsl fragmentshader fragmentShader_PhongPhong\n#version 330 core",
           "#beginglsl fragmentshader fragmentShader_PhongPhong\n#version 410 core"}},
         true,
         false,
         "does not begin with #version 330 core"},
        {"a Gouraud fragment shader calling a function that none of its blocks defines",
         {{"in vec3 litColor;",
           "in vec3 litColor;\nvec3 calcPhongLighting(vec3 P, vec3 N, vec3 Me, vec3 Ma, vec3 Md, "
           "vec3 Ms, float n, float useFresnel);"},
          {"applyTextureMap(vec4(litColor, 1.0), texCoords)",
           "applyTextureMap(vec4(calcPhongLighting(litColor, litColor, litColor, litColor, "
           "litColor, litColor, 1.0, 0.0), 1.0), texCoords)"}},
         false,
         true,
         "No function definition"},
    };
    const std::string shipped = shippedFile();
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        std::string text = shipped;
        for (const auto& replacement : edit.replacements) {
            const size_t at = text.find(replacement.first);
            ASSERT_NE(at, std::string::npos) << "the shipped file has no " << replacement.first;
            text.replace(at, replacement.first.size(), replacement.second);
        }
        const std::vector<Verdict> verdicts = checkFile(text);
        const bool expected[] = {edit.gouraudOk, edit.phongOk};
        for (size_t i = 0; i < verdicts.size(); ++i) {
            EXPECT_EQ(verdicts[i].ok, expected[i]) << verdicts[i].report;
            if (!expected[i]) {
                EXPECT_NE(verdicts[i].report.find(edit.report), std::string::npos)
                    << verdicts[i].report;
            }
        }
    }
}
