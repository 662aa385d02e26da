# The console text, plain C++: what the program prints from files and from the command line, made
# safe for the terminal. The program's build and the fuzzer's build (fuzz/, with clang) both
# make it from here, so both use one target.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/LinkedFolderLibrary.cmake)
set(PHONG_CONSOLE_TEXT_DIR ${CMAKE_CURRENT_LIST_DIR})

# phong_console_text_library(NAME INCLUDE_ROOT): the library NAME, whose users see its header
# as "console_text/ConsoleText.h", through a link to this folder made under INCLUDE_ROOT.
function(phong_console_text_library name include_root)
    phong_linked_folder_library(${name} ${PHONG_CONSOLE_TEXT_DIR} ${include_root}
        ${PHONG_CONSOLE_TEXT_DIR}/ConsoleText.cpp)
endfunction()
