# The libraries of the page's build (emcmake): emscripten's own OpenGL ES 3 on WebGL 2, its GLFW
# and GLEW stand-ins, the header of the distribution's stb library, and Dear ImGui built from
# the distribution's source package, whose folder scripts/web passes as PHONG_IMGUI_SOURCE.

add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3)
add_library(GLEW::GLEW INTERFACE IMPORTED)
add_library(glfw INTERFACE IMPORTED)
target_link_options(glfw INTERFACE -sUSE_GLFW=3)

find_path(PHONG_STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
if(NOT PHONG_STB_INCLUDE_DIR)
    message(FATAL_ERROR "stb_image_write.h not found: install libstb-dev")
endif()
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB INTERFACE ${PHONG_STB_INCLUDE_DIR})

set(PHONG_IMGUI_SOURCE "" CACHE PATH "The sources of Dear ImGui (the imgui source package)")
if(NOT EXISTS ${PHONG_IMGUI_SOURCE}/imgui.h)
    message(FATAL_ERROR "No Dear ImGui sources at '${PHONG_IMGUI_SOURCE}' (scripts/web fetches them)")
endif()
# The OpenGL 3 back end in its OpenGL ES 3 form, with the shims of the page's build, where
# GL_POLYGON_MODE is defined: it sets and restores the polygon mode around the panel as on
# the desktop.
add_library(phong_imgui STATIC
    ${PHONG_IMGUI_SOURCE}/imgui.cpp ${PHONG_IMGUI_SOURCE}/imgui_draw.cpp
    ${PHONG_IMGUI_SOURCE}/imgui_tables.cpp ${PHONG_IMGUI_SOURCE}/imgui_widgets.cpp
    ${PHONG_IMGUI_SOURCE}/backends/imgui_impl_glfw.cpp
    ${PHONG_IMGUI_SOURCE}/backends/imgui_impl_opengl3.cpp)
target_include_directories(phong_imgui SYSTEM PUBLIC ${PHONG_IMGUI_SOURCE})
target_compile_definitions(phong_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(phong_imgui PRIVATE -include ${CMAKE_CURRENT_LIST_DIR}/GlShims.h)
add_library(ImGui::ImGui ALIAS phong_imgui)
set(ImGui_VERSION 1.86)

# The state file's header-only toml++, from the distribution's package as on the desktop,
# through a folder that holds it alone (the system's include folder is not for WebAssembly).
find_path(PHONG_WEB_TOML_HEADERS toml.h PATHS /usr/include/toml++ NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
if(NOT PHONG_WEB_TOML_HEADERS)
    message(FATAL_ERROR "toml++ is missing: install libtomlplusplus-dev")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/toml-include)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/toml-include/toml++)
    file(CREATE_LINK ${PHONG_WEB_TOML_HEADERS} ${CMAKE_BINARY_DIR}/toml-include/toml++ SYMBOLIC)
endif()
set(PHONG_TOML_INCLUDE ${CMAKE_BINARY_DIR}/toml-include CACHE PATH "toml++" FORCE)

# The model reader's OBJ parser, the distribution's header-only tinyobjloader, through a folder
# that holds it alone; compiled with stb_image's decoder in ModelParsers.cpp.
find_file(PHONG_WEB_TINYOBJ_HEADER tiny_obj_loader.h PATHS /usr/include NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
if(NOT PHONG_WEB_TINYOBJ_HEADER)
    message(FATAL_ERROR "tiny_obj_loader.h is missing: install libtinyobjloader-dev")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tinyobj-include)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/tinyobj-include/tiny_obj_loader.h)
    file(CREATE_LINK ${PHONG_WEB_TINYOBJ_HEADER} ${CMAKE_BINARY_DIR}/tinyobj-include/tiny_obj_loader.h
        SYMBOLIC)
endif()
add_library(phong_model_parsers STATIC ${CMAKE_CURRENT_LIST_DIR}/ModelParsers.cpp)
target_include_directories(phong_model_parsers SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/tinyobj-include
    ${PHONG_STB_INCLUDE_DIR})
target_compile_options(phong_model_parsers PRIVATE -fexceptions)
add_library(tinyobjloader::tinyobjloader ALIAS phong_model_parsers)
