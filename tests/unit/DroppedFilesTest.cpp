// Which of the files dropped on the window at once is the model: a learner drags a model's OBJ
// file with its MTL file and textures.

#include <gtest/gtest.h>

#include "panel/ModelControls.h"

#include <string>
#include <vector>

TEST(DroppedFiles, TheObjFileIsTheModelWhateverItsPlaceOrCase) {
    const struct {
        std::vector<std::string> dropped;
        std::string model;
    } cases[] = {
        {{"/m/vase.mtl", "/m/vase.png", "/m/vase.obj"}, "/m/vase.obj"},
        {{"/m/a.png", "/m/B.OBJ", "/m/c.obj"}, "/m/B.OBJ"},
        {{"/m/only.png"}, "/m/only.png"},  // refused by the reader, which says why
        {{"/m/notobj", "/m/x.objx"}, "/m/notobj"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(droppedModelPath(c.dropped), c.model) << c.model;
    }
}
