#pragma once
// The program's console messages as the tests expect them, written out here once and byte for
// byte rather than taken from the product code, so that a changed message fails a test.
// Used by the OpenGL tests and by the hostile shader file table of the end-to-end tests.

// The lighting module's registration of a shader program.
inline constexpr const char* kMissingBlockMessage =
    "phRegisterShaderProgram: Required uniform block is missing!\n";
inline constexpr const char* kLayoutMessage = "Lumora: Likely error in layout with shaders.\n";

// The shader manager.
inline constexpr const char* kCompileFailedMessage =
    "GlShaderMgr compilation::Shader compilation failed!\n";
inline constexpr const char* kNotReadyToLinkMessage =
    "GlShaderMgr::check_ok_to_link: Shader is not valid or did not compile. \n";
