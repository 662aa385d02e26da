# The shader file reader as a library of its own, plain C++ without OpenGL, with the console
# text it prints through. The program's build and the fuzzer's build (fuzz/, with clang) both
# make it from here, so both use one target.
set(PHONG_SHADER_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# phong_shader_source_library(NAME INCLUDE_ROOT): the library NAME, whose users see its headers
# as "shader_source/ShaderSource.h", through a link to this folder made under INCLUDE_ROOT.
function(phong_shader_source_library name include_root)
    file(MAKE_DIRECTORY ${include_root})
    if(NOT EXISTS ${include_root}/shader_source)
        file(CREATE_LINK ${PHONG_SHADER_SOURCE_DIR} ${include_root}/shader_source SYMBOLIC)
    endif()
    add_library(${name} STATIC ${PHONG_SHADER_SOURCE_DIR}/ShaderSource.cpp
        ${PHONG_SHADER_SOURCE_DIR}/ConsoleText.cpp
        ${PHONG_SHADER_SOURCE_DIR}/ShaderFaults.cpp)
    target_include_directories(${name} PUBLIC ${include_root})
endfunction()
