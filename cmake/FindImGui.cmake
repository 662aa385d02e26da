# Finds Dear ImGui as Debian and Ubuntu ship it (libimgui-dev): the headers in an imgui/ folder,
# with the back ends in imgui/backends/, and one static library that already holds the GLFW and
# OpenGL 3 back ends. Defines ImGui::ImGui, ImGui_FOUND and ImGui_VERSION.
#
# The package's pkg-config file gives the folders when there is one; otherwise the usual system
# folders are searched. The static library needs its own dependencies on the link line: the stb
# library it is built against, dl (its OpenGL loader opens libGL itself) and GLFW, which the
# user links.

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(PC_ImGui QUIET imgui)
endif()

find_path(ImGui_INCLUDE_DIR imgui.h
    HINTS ${PC_ImGui_INCLUDE_DIRS}
    PATH_SUFFIXES imgui)
find_library(ImGui_LIBRARY NAMES imgui HINTS ${PC_ImGui_LIBRARY_DIRS})
find_library(ImGui_STB_LIBRARY NAMES stb HINTS ${PC_ImGui_LIBRARY_DIRS})

if(ImGui_INCLUDE_DIR AND EXISTS ${ImGui_INCLUDE_DIR}/imgui.h)
    file(STRINGS ${ImGui_INCLUDE_DIR}/imgui.h version_line
        REGEX "^#define[ \t]+IMGUI_VERSION[ \t]+\"[^\"]*\"")
    string(REGEX REPLACE ".*\"([0-9.]+)[^\"]*\".*" "\\1" ImGui_VERSION "${version_line}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(ImGui
    REQUIRED_VARS ImGui_LIBRARY ImGui_INCLUDE_DIR
    VERSION_VAR ImGui_VERSION)

if(ImGui_FOUND AND NOT TARGET ImGui::ImGui)
    if(NOT EXISTS ${ImGui_INCLUDE_DIR}/backends/imgui_impl_glfw.h)
        message(FATAL_ERROR "Dear ImGui at ${ImGui_INCLUDE_DIR} has no GLFW back end")
    endif()
    add_library(ImGui::ImGui UNKNOWN IMPORTED)
    set(ImGui_LINK_LIBRARIES ${CMAKE_DL_LIBS})
    if(ImGui_STB_LIBRARY)
        list(PREPEND ImGui_LINK_LIBRARIES ${ImGui_STB_LIBRARY})
    endif()
    set_target_properties(ImGui::ImGui PROPERTIES
        IMPORTED_LOCATION ${ImGui_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES "${ImGui_INCLUDE_DIR};${PC_ImGui_INCLUDE_DIRS}"
        INTERFACE_LINK_LIBRARIES "${ImGui_LINK_LIBRARIES}")
endif()

mark_as_advanced(ImGui_INCLUDE_DIR ImGui_LIBRARY ImGui_STB_LIBRARY)
