#include "GlTestContext.h"

#include <gtest/gtest.h>

#include "app/App.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace {
GLFWwindow* gWindow = nullptr;

// Keeps every library loaded now mapped to the end of the process: the context loads the
// driver, which unloads its back end when the context goes, before the sanitizer build's leak
// check runs; a library still mapped keeps its name in the check's stacks, by which the
// suppressions know the driver's own blocks.
void keepLoadedLibrariesMapped() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    for (const std::string& name : names) {
        // A reference of our own that is never given back.
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

class GlTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The program's own window and context, hidden.
        gWindow = createDemoWindow(800, 600, false);
        ASSERT_NE(gWindow, nullptr) << "no display: run the OpenGL tests on a virtual display";
        keepLoadedLibrariesMapped();
        ASSERT_TRUE(initGlew());
        drainGlErrors();
    }

    void TearDown() override {
        if (gWindow != nullptr) {
            glfwDestroyWindow(gWindow);
            gWindow = nullptr;
        }
        glfwTerminate();
    }
};
}  // namespace

GLFWwindow* glTestWindow() {
    return gWindow;
}

int drainGlErrors() {
    int count = 0;
    while (glGetError() != GL_NO_ERROR) {
        ++count;
    }
    return count;
}

void registerGlTestEnvironment() {
    ::testing::AddGlobalTestEnvironment(new GlTestEnvironment);
}
