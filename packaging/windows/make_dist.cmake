# Fills the Windows program folder and zips it (see CMakeLists.txt). The DLLs
# are found by following each program's and plugin's imports, so the folder
# holds what the window needs and nothing more; the system's own DLLs are
# left to the system.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST})
file(COPY ${PROGRAMS} DESTINATION ${DIST})
list(LENGTH PLUGINS plugin_count)
math(EXPR last "${plugin_count} - 1")
foreach(k RANGE ${last})
    list(GET PLUGINS ${k} plugin)
    list(GET PLUGIN_FOLDERS ${k} folder)
    file(COPY ${plugin} DESTINATION ${DIST}/${folder})
endforeach()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${OBJDUMP})
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${PROGRAMS}
    MODULES ${PLUGINS}
    DIRECTORIES ${SEARCH}
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR system
    # Windows' API sets are names, not files.
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-")
file(COPY ${found} DESTINATION ${DIST})

# The folder's own programs and DLLs, without their symbol tables: a third
# of the size.
file(GLOB_RECURSE binaries ${DIST}/*.exe ${DIST}/*.dll)
foreach(binary IN LISTS binaries)
    execute_process(COMMAND ${STRIP} --strip-unneeded ${binary} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(COPY ${README} DESTINATION ${DIST})
configure_file(${LICENSE} ${DIST}/LICENSE.txt COPYONLY)

cmake_path(GET DIST PARENT_PATH parent)
cmake_path(GET DIST FILENAME name)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${name}
                WORKING_DIRECTORY ${parent} COMMAND_ERROR_IS_FATAL ANY)

list(JOIN found "\n  " found_text)
list(SORT system)
list(JOIN system " " system_text)
message(STATUS "The program folder ${DIST}, with:\n  ${found_text}")
message(STATUS "Left to Windows: ${system_text}")
message(STATUS "Zipped: ${ZIP}")
