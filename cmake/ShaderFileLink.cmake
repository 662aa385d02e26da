# The shader file that the program reads beside it in the build folder is the repository's
# file itself, through a symbolic link: an edit in either place is the same edit, and no build
# ever writes over one. Included by the project, and run by the build as a script
# (cmake -DSOURCE=... -DLINK=... -P ShaderFileLink.cmake), so that a link that was removed comes
# back at the next build.

set(PHONG_SHADER_FILE_LINK_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# phong_link_shader_file(SOURCE LINK): makes LINK a symbolic link to SOURCE. A regular file at
# LINK (the copy an earlier build made) that differs from SOURCE holds edits: it is kept beside
# the link as LINK.local-copy (numbered when that name is taken), never deleted.
function(phong_link_shader_file source link)
    if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} target)
        if(target STREQUAL source)
            return()
        endif()
        file(REMOVE ${link})
    elseif(EXISTS ${link} AND NOT IS_DIRECTORY ${link})
        file(SHA256 ${link} linkHash)
        file(SHA256 ${source} sourceHash)
        if(linkHash STREQUAL sourceHash)
            file(REMOVE ${link})
        else()
            set(kept ${link}.local-copy)
            set(number 1)
            while(EXISTS ${kept})
                math(EXPR number "${number} + 1")
                set(kept ${link}.local-copy-${number})
            endwhile()
            file(RENAME ${link} ${kept})
            message(WARNING "${link} differed from ${source}: it is kept as ${kept}, and "
                "${link} is now a link to ${source}.")
        endif()
    endif()
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
endfunction()

# phong_shader_file_link_target(NAME SOURCE LINK): a target of the default build that keeps
# LINK a link to SOURCE, and makes it at once.
function(phong_shader_file_link_target name source link)
    phong_link_shader_file(${source} ${link})
    add_custom_target(${name} ALL
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DLINK=${link}
            -P ${PHONG_SHADER_FILE_LINK_SCRIPT}
        VERBATIM)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    phong_link_shader_file(${SOURCE} ${LINK})
endif()
