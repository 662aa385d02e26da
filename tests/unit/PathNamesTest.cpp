// Paths as one file names another: a state file records the model's path from its own folder
// and reads it back from there.

#include <gtest/gtest.h>

#include "files/PathNames.h"

#include <string>

// A relative path is joined to the working folder first and its dots are resolved after that. A
// climb past the root stops there: "../../../../up.obj" has four steps up against the two folders
// of /work/here and gives /up.obj.
TEST(PathNames, AbsolutePathIsNormalisedFromTheWorkingFolder) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"model.obj", "/work/here/model.obj"},
        {"./a//b/../model.obj", "/work/here/a/model.obj"},
        {"../../../../up.obj", "/up.obj"},
        {"/abs/./x/../model.obj", "/abs/model.obj"},
        {".", "/work/here"},
        {"", "/work/here"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(absolutePath(c.path, "/work/here"), c.expected) << c.path;
    }
}

// The path climbs one step for each folder of "from" that the target does not share, comparing
// whole names: /work/ab and /work/a share just /work, hence "../ab/model.obj".
TEST(PathNames, RelativePathLeadsFromTheFolderToTheFile) {
    const struct {
        const char* target;
        const char* from;
        const char* expected;
    } cases[] = {
        {"/work/model.obj", "/work", "model.obj"},
        {"/work/models/model.obj", "/work/", "models/model.obj"},
        {"/work/model.obj", "/work/states", "../model.obj"},
        {"/a/b/model.obj", "/a/c/d", "../../b/model.obj"},
        {"/model.obj", "/", "model.obj"},
        {"/work/ab/model.obj", "/work/a", "../ab/model.obj"},
        {"/work", "/work", "."},
    };
    for (const auto& c : cases) {
        // The slash added for the read-back doubles the one that "/work/" or "/" ends with;
        // absolutePath has to drop the empty part.
        const std::string relative = relativePath(c.target, c.from);
        EXPECT_EQ(relative, c.expected) << c.target << " from " << c.from;
        // Read back from the folder, as the state file's reader does.
        EXPECT_EQ(absolutePath(pathFromFolder(std::string(c.from) + "/", relative), "/"),
                  absolutePath(c.target, "/"));
    }
}

// folderOfPath keeps its trailing slash, so pathFromFolder can join the two without normalising.
TEST(PathNames, PathFromAFilesFolderKeepsAbsolutePaths) {
    EXPECT_EQ(folderOfPath("states/s.toml"), "states/");
    EXPECT_EQ(folderOfPath("s.toml"), "");
    EXPECT_EQ(pathFromFolder("states/", "../m.obj"), "states/../m.obj");
    EXPECT_EQ(pathFromFolder("", "m.obj"), "m.obj");
    EXPECT_EQ(pathFromFolder("states/", "/abs/m.obj"), "/abs/m.obj");
}
