# The shader file reader as a library of its own, plain C++ without OpenGL. The program's build
# and the fuzzer's build (fuzz/, with clang) both make it from here, so both use one target.
set(PHONG_SHADER_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# phong_shader_source_library(NAME INCLUDE_ROOT): the library NAME, whose users see only its
# header, as "shader/ShaderSource.h", through a folder made under INCLUDE_ROOT.
function(phong_shader_source_library name include_root)
    file(MAKE_DIRECTORY ${include_root}/shader)
    if(NOT EXISTS ${include_root}/shader/ShaderSource.h)
        file(CREATE_LINK ${PHONG_SHADER_SOURCE_DIR}/ShaderSource.h
            ${include_root}/shader/ShaderSource.h SYMBOLIC)
    endif()
    add_library(${name} STATIC ${PHONG_SHADER_SOURCE_DIR}/ShaderSource.cpp)
    target_include_directories(${name} PUBLIC ${include_root})
endfunction()
