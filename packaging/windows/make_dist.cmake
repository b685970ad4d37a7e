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

# Windows matches DLL names without regard to case, and the import tables
# name them as they please ("QT6CORE.dll"), so the folders' DLLs are known
# by their lower-cased names. (CMake's own dependency walk looks them up
# with the case of the import table, which finds nothing on Linux.)
set(known "")
foreach(folder IN LISTS SEARCH)
    file(GLOB dlls ${folder}/*.dll)
    foreach(dll IN LISTS dlls)
        cmake_path(GET dll FILENAME name)
        string(TOLOWER "${name}" name)
        if(NOT DEFINED path_of_${name})
            set(path_of_${name} ${dll})
        endif()
    endforeach()
endforeach()

set(pending ${PROGRAMS} ${PLUGINS})
set(seen "")
set(found "")
set(system "")
while(pending)
    list(POP_FRONT pending binary)
    execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE imports
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\n]+" names "${imports}")
    foreach(line IN LISTS names)
        string(REGEX REPLACE "DLL Name: " "" name "${line}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" name)
        if(name IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${name})
        if(DEFINED path_of_${name})
            list(APPEND found ${path_of_${name}})
            list(APPEND pending ${path_of_${name}})
        else()
            list(APPEND system ${name})
        endif()
    endforeach()
endwhile()
file(COPY ${found} DESTINATION ${DIST})

# The folder's own programs and DLLs, without their symbol tables: a third
# of the size.
file(GLOB_RECURSE binaries ${DIST}/*.exe ${DIST}/*.dll)
foreach(binary IN LISTS binaries)
    execute_process(COMMAND ${STRIP} --strip-unneeded ${binary} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(COPY ${README} DESTINATION ${DIST})
configure_file(${LICENSE} ${DIST}/LICENSE.txt COPYONLY)
configure_file(${NOTICE} ${DIST}/LICENCES.txt COPYONLY)
# Pairs of a licence's text on this machine and its name in the folder.
file(MAKE_DIRECTORY ${DIST}/licences)
while(LICENCE_TEXTS)
    list(POP_FRONT LICENCE_TEXTS from to)
    configure_file(${from} ${DIST}/licences/${to} COPYONLY)
endwhile()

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
