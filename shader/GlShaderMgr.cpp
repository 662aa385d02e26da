#include "shader/GlShaderMgr.h"

bool GlShaderMgr::LoadShaderSource(const std::string&) {
    return false;
}

GLuint GlShaderMgr::CompileShader(int, const char* const[]) {
    return 0;
}

GLuint GlShaderMgr::LinkShaderProgram(int, const GLuint[]) {
    return 0;
}
