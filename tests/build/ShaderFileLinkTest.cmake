# The build folder's shader file is the repository's: a small project that keeps the link as the
# program's build does is configured and built; an edit made in its build folder, then a build
# and a fresh configuration, leave the edit in place in the source; a copy that an earlier build
# left behind is kept when it holds edits. Last, the program's own build folder has the link.
# Run with -DMODULE=<cmake/ShaderFileLink.cmake> -DWORK=<folder> -DBUILT=<the program's link>
# -DSHIPPED=<shaders/Lumora.glsl>.

# expect(WHAT CONDITION...): fails with WHAT unless the condition holds.
function(expect what)
    if(NOT (${ARGN}))
        message(FATAL_ERROR "${what}")
    endif()
endfunction()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
        ERROR_VARIABLE out)
    expect("${ARGN} failed: ${out}" result EQUAL 0)
endfunction()

function(expect_text path text)
    file(READ ${path} found)
    expect("${path} holds '${found}', not '${text}'" found STREQUAL text)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(source ${WORK}/source)
set(build ${WORK}/build)
file(MAKE_DIRECTORY ${source})
file(WRITE ${source}/Lumora.glsl "shipped\n")
file(WRITE ${source}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.16)\n"
    "project(ShaderFileLinkProbe NONE)\n"
    "include(${MODULE})\n"
    "phong_shader_file_link_target(shader-file-link \${PROJECT_SOURCE_DIR}/Lumora.glsl\n"
    "    \${PROJECT_BINARY_DIR}/Lumora.glsl)\n")

run(${CMAKE_COMMAND} -S ${source} -B ${build})
run(${CMAKE_COMMAND} --build ${build})
expect("the build made no link" IS_SYMLINK ${build}/Lumora.glsl)
expect_text(${build}/Lumora.glsl "shipped\n")

# An edit in the build folder is an edit of the source; no build or configuration undoes it.
file(APPEND ${build}/Lumora.glsl "edited in the build folder\n")
run(${CMAKE_COMMAND} --build ${build})
run(${CMAKE_COMMAND} -S ${source} -B ${build})
run(${CMAKE_COMMAND} --build ${build})
expect_text(${source}/Lumora.glsl "shipped\nedited in the build folder\n")
expect("the link went" IS_SYMLINK ${build}/Lumora.glsl)

# A link that was removed comes back at the next build.
file(REMOVE ${build}/Lumora.glsl)
run(${CMAKE_COMMAND} --build ${build})
expect("the build did not make the link again" IS_SYMLINK ${build}/Lumora.glsl)

# The copy of an earlier build: with edits it is kept beside the link, without it just goes.
file(REMOVE ${build}/Lumora.glsl)
file(WRITE ${build}/Lumora.glsl "an afternoon of edits\n")
run(${CMAKE_COMMAND} --build ${build})
expect("the copy was not replaced by the link" IS_SYMLINK ${build}/Lumora.glsl)
expect_text(${build}/Lumora.glsl.local-copy "an afternoon of edits\n")
file(REMOVE ${build}/Lumora.glsl)
file(READ ${source}/Lumora.glsl same)
file(WRITE ${build}/Lumora.glsl "${same}")
run(${CMAKE_COMMAND} --build ${build})
expect("an unedited copy was not replaced by the link" IS_SYMLINK ${build}/Lumora.glsl)
expect("an unedited copy was kept" NOT EXISTS ${build}/Lumora.glsl.local-copy-2)

file(REMOVE_RECURSE ${WORK})

expect("${BUILT} is not a link" IS_SYMLINK ${BUILT})
file(READ_SYMLINK ${BUILT} target)
expect("${BUILT} leads to ${target}, not ${SHIPPED}" target STREQUAL SHIPPED)
