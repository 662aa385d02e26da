// Entry point of gl_tests: the hidden context exists before the first test and is destroyed
// after the last.

#include <gtest/gtest.h>

void registerGlTestEnvironment();

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    registerGlTestEnvironment();
    return RUN_ALL_TESTS();
}
