# The shader file reader as a library of its own, plain C++ without OpenGL; it prints through
# the console text (console_text/ConsoleText.cmake), which each build links it with. The
# program's build and the fuzzer's build (fuzz/, with clang) both make it from here, so both
# use one target.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/LinkedFolderLibrary.cmake)
set(PHONG_SHADER_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# phong_shader_source_library(NAME INCLUDE_ROOT): the library NAME, whose users see its headers
# as "shader_source/ShaderSource.h", through a link to this folder made under INCLUDE_ROOT.
function(phong_shader_source_library name include_root)
    phong_linked_folder_library(${name} ${PHONG_SHADER_SOURCE_DIR} ${include_root}
        ${PHONG_SHADER_SOURCE_DIR}/ShaderSource.cpp ${PHONG_SHADER_SOURCE_DIR}/LogPositions.cpp
        ${PHONG_SHADER_SOURCE_DIR}/ShaderFaults.cpp)
endfunction()
