// Screenshot files: OpenGL's bottom-up rows turned top first, and the PNG written exactly, or
// a reason when the file cannot be written.

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "screenshot/Screenshot.h"

#include <stb_image.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A 3 by 2 picture whose every byte differs.
RgbPixels smallPicture() {
    RgbPixels pixels;
    pixels.width = 3;
    pixels.height = 2;
    for (int i = 0; i < 18; ++i) {
        // Runs from 5 at i = 0 to 175 at i = 17, so no value wraps past 255 and none is 0. Every
        // byte therefore changes when the same picture is later written in black.
        pixels.rgb.push_back(static_cast<unsigned char>(10 * i + 5));
    }
    return pixels;
}

}  // namespace

TEST(ScreenshotRows, TurnOverSoTheBottomRowOfOpenGlComesLast) {
    const struct {
        int width, height;
        std::vector<unsigned char> before, after;
    } cases[] = {
        {1, 1, {1, 2, 3}, {1, 2, 3}},
        {2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
        {1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
        // Bytes that do not fit the size are left alone.
        {2, 1, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}},
        {0, 2, {1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        RgbPixels pixels{c.width, c.height, c.before};
        // Whole rows trade places while the bytes within a row keep their order: at 2 by 2 a row
        // is 6 bytes, so 7 to 12 come before 1 to 6. With an odd height the middle row stays where
        // it is, as 4, 5, 6 does at 1 by 3.
        turnRowsOver(pixels);
        EXPECT_EQ(pixels.rgb, c.after) << c.width << "x" << c.height;
    }
}

TEST(ScreenshotFile, IsAnEightBitRgbPngOfThePixels) {
    const TempFolder folder("phong-png");
    ASSERT_TRUE(folder.ok());
    const std::string path = folder.file("shot.png");
    const RgbPixels picture = smallPicture();
    std::string error;
    ASSERT_TRUE(writePng(path, picture, error)) << error;

    int width = 0, height = 0, channels = 0;
    ASSERT_EQ(stbi_info(path.c_str(), &width, &height, &channels), 1);
    EXPECT_EQ(channels, 3) << "RGB, no alpha";
    EXPECT_EQ(stbi_is_16_bit(path.c_str()), 0);
    // The final 0 asks for the channels the file itself has, so an alpha channel would not be
    // dropped unnoticed; 3 by 2 pixels of 3 channels make the 18 bytes compared below.
    unsigned char* decoded = stbi_load(path.c_str(), &width, &height, &channels, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // stb_image hands back the top row first, so equality also shows that writePng keeps the row
    // order it is given. Turning OpenGL's rows over is left to turnRowsOver.
    EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + 18), picture.rgb);
    stbi_image_free(decoded);

    // Written again over the old file.
    RgbPixels black = picture;
    std::fill(black.rgb.begin(), black.rgb.end(), 0);
    ASSERT_TRUE(writePng(path, black, error)) << error;
    decoded = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + 18), black.rgb);
    stbi_image_free(decoded);
}

TEST(ScreenshotFile, SaysWhyItCannotBeWritten) {
    const TempFolder folder("phong-png");
    ASSERT_TRUE(folder.ok());
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder.file("missing/shot.png"), "No such file or directory"},
        {folder.path(), "it is a folder, not a regular file"},
        // Refused before a byte goes to it (the full disk itself is the file writer's test).
        {"/dev/full", "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(writePng(c.path, smallPicture(), error)) << c.path;
        // The match is exact: the system's own wording for a missing folder, the writer's wording
        // for the other two.
        EXPECT_EQ(error, c.reason) << c.path;
    }

    std::string error;
    const std::string path = folder.file("empty.png");
    EXPECT_FALSE(writePng(path, RgbPixels{}, error));
    EXPECT_EQ(error, "the framebuffer is empty");
    // The folder is new for this test, so a file at this path could only come from the refused
    // call.
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "no file for an empty picture";
    RgbPixels short_ = smallPicture();
    // Leaves 17 bytes where 3 * 2 * 3 = 18 are needed.
    short_.rgb.pop_back();
    EXPECT_FALSE(writePng(path, short_, error)) << "fewer bytes than the size needs";
}
