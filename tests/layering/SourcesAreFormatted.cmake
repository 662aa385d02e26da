# Fails when clang-format would change any C++ source of the project.
file(GLOB_RECURSE sources
    ${ROOT}/app/*.cpp ${ROOT}/app/*.h ${ROOT}/math/*.cpp ${ROOT}/math/*.h
    ${ROOT}/geometry/*.cpp ${ROOT}/geometry/*.h ${ROOT}/shader/*.cpp ${ROOT}/shader/*.h
    ${ROOT}/lighting/*.cpp ${ROOT}/lighting/*.h ${ROOT}/scene/*.cpp ${ROOT}/scene/*.h
    ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h
    ${ROOT}/fuzz/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
    RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Not formatted as .clang-format says:\n${report}")
endif()
