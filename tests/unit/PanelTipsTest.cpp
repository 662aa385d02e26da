// The control panel's tooltips: every switch of the key table has one, and every tooltip (of the
// switches, the lighting parameters, the inspection and split view controls and the dock) says
// in one sentence what the control does and names what it sets in the shader file by a name
// that the shipped file declares.

#include <gtest/gtest.h>

#include "DemoProcess.h"
#include "input/Keyboard.h"
#include "panel/Panel.h"

#include <regex>
#include <string>
#include <vector>

namespace {

// The names of the file that a tooltip names: identifiers outside parentheses, array indices
// left out.
std::vector<std::string> namesIn(const std::string& name) {
    const std::string outside =
        std::regex_replace(name, std::regex(R"(\([^)]*\)|\[[^\]]*\])"), "");
    std::vector<std::string> names;
    const std::regex identifier(R"([A-Za-z_][A-Za-z0-9_]*)");
    for (auto it = std::sregex_iterator(outside.begin(), outside.end(), identifier);
         it != std::sregex_iterator(); ++it) {
        names.push_back(it->str());
    }
    return names;
}

void expectTip(const PanelTip& tip, const std::string& shaderFile, const std::string& what) {
    const std::string sentence = tip.sentence;
    EXPECT_FALSE(sentence.empty()) << what;
    EXPECT_EQ(sentence.back(), '.') << what << ": " << sentence;
    const std::string name = tip.name;
    ASSERT_FALSE(name.empty()) << what;
    if (name.rfind("none: ", 0) == 0) {
        return;
    }
    for (const std::string& word : namesIn(name)) {
        EXPECT_TRUE(std::regex_search(shaderFile, std::regex("\\b" + word + "\\b")))
            << what << ": the shader file has no " << word;
    }
}

}  // namespace

TEST(PanelTips, EverySwitchAndParameterSaysWhatItDoesAndItsNameInTheShaderFile) {
    const std::string shaderFile = shippedShaderFile();
    ASSERT_FALSE(shaderFile.empty());
    for (int i = 0; i < kKeyCommandCount; ++i) {
        const KeyCommand& command = kKeyCommands[i];
        if (command.isOn == nullptr) {
            continue;
        }
        const PanelSwitchTip* found = nullptr;
        for (int t = 0; t < kPanelSwitchTipCount; ++t) {
            found = kPanelSwitchTips[t].key == command.key ? &kPanelSwitchTips[t] : found;
        }
        ASSERT_NE(found, nullptr) << command.label << " has no tooltip";
        expectTip(found->tip, shaderFile, command.label);
    }
    expectTip(kGlobalAmbientTip, shaderFile, "global ambient");
    for (const PanelTip& tip : kLightTips) {
        expectTip(tip, shaderFile, tip.name);
    }
    for (const PanelTip& tip : kMaterialTips) {
        expectTip(tip, shaderFile, tip.name);
    }
    for (const PanelTip& tip : kInspectTips) {
        expectTip(tip, shaderFile, tip.name);
    }
    for (const PanelTip& tip : kSplitTips) {
        expectTip(tip, shaderFile, tip.name);
    }
    expectTip(kDockTip, shaderFile, "dock");
}
