# Fails when a source of a module other than app/ includes a GLFW header.
file(GLOB_RECURSE sources
    ${ROOT}/math/* ${ROOT}/geometry/* ${ROOT}/shader/* ${ROOT}/lighting/* ${ROOT}/scene/*)
set(offenders "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]GLFW/")
    if(lines)
        list(APPEND offenders ${source})
    endif()
endforeach()
if(offenders)
    message(FATAL_ERROR "GLFW included outside app/: ${offenders}")
endif()
