// The screenshot's read-back of the framebuffer at widths whose rows of 3-byte pixels are not a
// multiple of 4 bytes: a framebuffer of known pixels comes back whole, unsheared and top row
// first, whatever row alignment the caller had set, and that alignment is left as it was.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "screenshot/Screenshot.h"

#include <string>
#include <vector>

namespace {

// A pixel that differs from its neighbours in the row and in the column, at (x, y) counted
// from the bottom left as OpenGL counts.
unsigned char channel(int x, int y, int c) {
    return static_cast<unsigned char>((x * 7 + y * 31 + c * 85 + (x >> 8) * 13) & 255);
}

// A framebuffer of its own, of the size given, filled with the known pixels and bound with
// the viewport on it, as the last resize leaves the window's.
class KnownFramebuffer {
public:
    KnownFramebuffer(int width, int height) {
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                for (int c = 0; c < 3; ++c) {
                    p[c] = channel(x, y, c);
                }
                p[3] = 255;
            }
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // 4-byte pixels: their rows are aligned whatever the unpack alignment is.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glGetIntegerv(GL_VIEWPORT, previousViewport);
        glViewport(0, 0, width, height);
    }
    ~KnownFramebuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2],
                   previousViewport[3]);
    }
    KnownFramebuffer(const KnownFramebuffer&) = delete;
    KnownFramebuffer& operator=(const KnownFramebuffer&) = delete;

    bool complete = false;

private:
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
};

// The first pixel that is not the known one, as "x,y" from the top left; "" when every pixel
// is.
std::string firstWrongPixel(const RgbPixels& picture) {
    for (int top = 0; top < picture.height; ++top) {
        const int y = picture.height - 1 - top;
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p =
                &picture.rgb[(static_cast<size_t>(top) * picture.width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                if (p[c] != channel(x, y, c)) {
                    return std::to_string(x) + "," + std::to_string(top);
                }
            }
        }
    }
    return "";
}

}  // namespace

TEST(FramebufferRead, RowsOfEveryWidthComeBackWholeTopFirstAndTheAlignmentStays) {
    const struct {
        int width, height;
    } sizes[] = {{801, 601}, {802, 3}, {803, 599}, {800, 600}, {1, 1}, {3, 2}, {5, 7}};
    GLint previous = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &previous);
    for (const auto& size : sizes) {
        // 4 is OpenGL's own start value; another caller may have set 8.
        for (const GLint alignment : {4, 8}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                         ", pack alignment " + std::to_string(alignment));
            drainGlErrors();
            KnownFramebuffer framebuffer(size.width, size.height);
            ASSERT_TRUE(framebuffer.complete);
            glPixelStorei(GL_PACK_ALIGNMENT, alignment);
            RgbPixels picture;
            readFramebuffer(picture);
            ASSERT_EQ(picture.width, size.width);
            ASSERT_EQ(picture.height, size.height);
            ASSERT_EQ(picture.rgb.size(), static_cast<size_t>(size.width) * size.height * 3);
            EXPECT_EQ(firstWrongPixel(picture), "") << "the first pixel that is not the known one";
            GLint after = 0;
            glGetIntegerv(GL_PACK_ALIGNMENT, &after);
            EXPECT_EQ(after, alignment);
            EXPECT_EQ(drainGlErrors(), 0);
        }
    }
    glPixelStorei(GL_PACK_ALIGNMENT, previous);
}
