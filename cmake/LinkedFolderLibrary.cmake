# phong_linked_folder_library(NAME FOLDER INCLUDE_ROOT SOURCES...): the static library NAME of
# the sources, whose users see the headers of FOLDER as "<folder's name>/Header.h", through a
# link to FOLDER made under INCLUDE_ROOT. The program's build and the fuzzer's build make the
# libraries that both use through it.
function(phong_linked_folder_library name folder include_root)
    get_filename_component(leaf ${folder} NAME)
    file(MAKE_DIRECTORY ${include_root})
    if(NOT EXISTS ${include_root}/${leaf})
        file(CREATE_LINK ${folder} ${include_root}/${leaf} SYMBOLIC)
    endif()
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${include_root})
endfunction()
