// The numbers the program and the shipped shader file must agree on: each vertex shader of
// "Lumora.glsl" declares its vertex inputs at the locations the program feeds (the two lit ones
// declare all of them), and neither
// uniform block names a binding point other than the one the program binds it to.

#include <gtest/gtest.h>

#include "lighting/ShaderInterface.h"

#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

// The program's constants beside the designed number and the shader file's name for each.
const struct {
    const char* input;
    int constant;
    int designed;
} kVertexInputs[] = {
    {"vertPosition", kPositionAttribute, 0},
    {"vertNormal", kNormalAttribute, 1},
    {"vertTexCoords", kTexCoordsAttribute, 2},
    {"matEmissive", kEmissiveAttribute, 3},
    {"matAmbient", kAmbientAttribute, 4},
    {"matDiffuse", kDiffuseAttribute, 5},
    {"matSpecular", kSpecularAttribute, 6},
    {"matSpecularExponent", kSpecularExponentAttribute, 7},
    {"matUseFresnel", kUseFresnelAttribute, 8},
};

const struct {
    const char* block;
    int constant;
    int designed;
} kBlocks[] = {
    {"phGlobal", kGlobalBlockBinding, 0},
    {"phLightArray", kLightArrayBlockBinding, 1},
};

// What the shipped file declares: the inputs of each vertex shader block by location, and the
// binding a uniform block declares (-1 for none).
struct Declarations {
    std::map<std::string, std::map<std::string, int>> vertexInputs;  // by block name
    std::map<std::string, int> blockBindings;
};

Declarations shippedDeclarations() {
    std::ifstream file(std::string(PHONG_SOURCE_DIR) + "/shaders/Lumora.glsl");
    EXPECT_TRUE(file.is_open());
    const std::regex begin(R"(#beginglsl\s+(\w+)\s+(\w+).*)");
    const std::regex input(
        R"(\s*layout\s*\(\s*location\s*=\s*(\d+)\s*\)\s*in\s+\w+\s+(\w+)\s*;.*)");
    const std::regex block(R"(\s*layout\s*\(([^)]*)\)\s*uniform\s+(\w+).*)");
    const std::regex binding(R"(binding\s*=\s*(\d+))");
    Declarations found;
    std::string vertexShader;  // the vertex shader block being read, if any
    std::string line;
    std::smatch match;
    while (std::getline(file, line)) {
        if (std::regex_match(line, match, begin)) {
            vertexShader = match[1] == "vertexshader" ? match[2].str() : "";
            if (!vertexShader.empty()) {
                found.vertexInputs[vertexShader];
            }
        } else if (line.rfind("#endglsl", 0) == 0) {
            vertexShader.clear();
        } else if (!vertexShader.empty() && std::regex_match(line, match, input)) {
            found.vertexInputs[vertexShader][match[2]] = std::stoi(match[1]);
        } else if (std::regex_match(line, match, block)) {
            const std::string qualifiers = match[1];
            std::smatch number;
            found.blockBindings[match[2]] =
                std::regex_search(qualifiers, number, binding) ? std::stoi(number[1]) : -1;
        }
    }
    return found;
}

}  // namespace

TEST(ShaderInterface, TheProgramsNumbersAreTheDesignedOnes) {
    for (const auto& c : kVertexInputs) {
        EXPECT_EQ(c.constant, c.designed) << c.input;
    }
    for (const auto& c : kBlocks) {
        EXPECT_EQ(c.constant, c.designed) << c.block;
    }
}

TEST(ShaderInterface, EachVertexShaderDeclaresItsInputsWhereTheProgramFeedsThem) {
    const Declarations found = shippedDeclarations();
    std::map<std::string, int> program;
    for (const auto& c : kVertexInputs) {
        program[c.input] = c.constant;
    }
    // The two lit programs read every input; any other vertex shader reads some of them.
    for (const char* lit : {"vertexShader_PhongGouraud", "vertexShader_PhongPhong"}) {
        const auto shader = found.vertexInputs.find(lit);
        ASSERT_NE(shader, found.vertexInputs.end()) << lit;
        EXPECT_EQ(shader->second, program) << lit;
    }
    for (const auto& [shader, inputs] : found.vertexInputs) {
        for (const auto& [input, location] : inputs) {
            const auto fed = program.find(input);
            ASSERT_NE(fed, program.end()) << shader << " reads " << input << ", fed by nothing";
            EXPECT_EQ(location, fed->second) << shader << ": " << input;
        }
    }
}

TEST(ShaderInterface, NoUniformBlockNamesAnotherBindingPoint) {
    const Declarations found = shippedDeclarations();
    for (const auto& c : kBlocks) {
        SCOPED_TRACE(c.block);
        const auto declared = found.blockBindings.find(c.block);
        ASSERT_NE(declared, found.blockBindings.end()) << "the block is declared";
        // GLSL 3.30 leaves the binding to the program; a later version's qualifier must agree.
        if (declared->second >= 0) {
            EXPECT_EQ(declared->second, c.constant);
        }
    }
}
