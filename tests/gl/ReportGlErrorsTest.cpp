// The OpenGL error check prints one line per pending error, with the error's name.

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "OutputCapture.h"
#include "app/App.h"
#include "draw_state/GlErrors.h"

// Raises a known OpenGL error, or none, and compares the text and the result of reportGlErrors
// with what is expected. Errors are drained first, because one left by an earlier test would print
// a line of its own.
TEST(ReportGlErrors, NothingPendingPrintsNothing) {
    drainGlErrors();
    bool reported = true;
    EXPECT_EQ(captureStdout([&] { reported = reportGlErrors(); }), "");
    EXPECT_FALSE(reported);
}

TEST(ReportGlErrors, OneInvalidEnumPrintsOneLine) {
    drainGlErrors();
    glEnable(0x1234);  // not a capability
    // Starts as the opposite of the expected result, so the value must come from the call.
    bool reported = false;
    EXPECT_EQ(captureStdout([&] { reported = reportGlErrors(); }),
              "OpenGL ERROR: GL_INVALID_ENUM.\n");
    EXPECT_TRUE(reported);
    // The report must also have taken the error off OpenGL's list.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ReportGlErrors, InvalidValueIsNamed) {
    drainGlErrors();
    // A negative width or height is what OpenGL answers with GL_INVALID_VALUE.
    glViewport(0, 0, -1, -1);
    EXPECT_EQ(captureStdout([] { reportGlErrors(); }), "OpenGL ERROR: GL_INVALID_VALUE.\n");
}

TEST(GlErrorName, EveryTableEntryAndUnknownValues) {
    const struct {
        GLenum value;
        const char* name;
    } cases[] = {
        {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
        {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
        {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
        {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
        {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"},
        {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
        {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {0x9999, "Unknown OpenGL error"},
        {GL_CONTEXT_LOST, "Unknown OpenGL error"},
    };
    // GL_CONTEXT_LOST is a real error code, yet it is expected to get the same text as an
    // arbitrary number.
    for (const auto& c : cases) {
        EXPECT_STREQ(glErrorName(c.value), c.name) << std::hex << c.value;
    }
}
