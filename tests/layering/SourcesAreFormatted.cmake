# Fails when clang-format would change any C++ source of the project.
string(REPLACE "," ";" folders "${MODULES}")
set(patterns "")
foreach(folder IN LISTS folders ITEMS tests bench web)
    list(APPEND patterns ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE sources ${patterns} ${ROOT}/fuzz/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
    RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Not formatted as .clang-format says:\n${report}")
endif()
