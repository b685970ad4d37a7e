# Makes the Windows installer from the program folder (see CMakeLists.txt):
# two scripts, one installing each of the folder's files and one removing
# exactly those (so that an uninstall leaves what the user put in the
# folder), then NSIS's makensis over installer.nsi.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE files RELATIVE ${DIST} ${DIST}/*)
list(SORT files)
set(install "")
set(remove "")
set(folders "")
set(current_folder "")
foreach(file IN LISTS files)
    cmake_path(GET file PARENT_PATH folder)
    string(REPLACE "/" "\\" windows_file "${file}")
    if(NOT folder STREQUAL current_folder)
        set(current_folder ${folder})
        if(folder STREQUAL "")
            string(APPEND install "SetOutPath \"$INSTDIR\"\n")
        else()
            string(REPLACE "/" "\\" windows_folder "${folder}")
            string(APPEND install "SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
            list(APPEND folders ${windows_folder})
        endif()
    endif()
    string(APPEND install "File \"${DIST}/${file}\"\n")
    string(APPEND remove "Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
# Deepest folders first; each goes only when nothing else is left in it.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
    string(APPEND remove "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${WORK}/install_files.nsh "${install}")
file(WRITE ${WORK}/remove_files.nsh "${remove}")

file(REMOVE ${OUTFILE})
execute_process(
    COMMAND ${MAKENSIS} -V2 -NOCD
        -DVERSION=${VERSION} -DOUTFILE=${OUTFILE} -DICON=${ICON}
        -DLICENCES=${DIST}/LICENCES.txt
        -DFILES=${WORK}/install_files.nsh -DUNFILES=${WORK}/remove_files.nsh
        ${SCRIPT}
    COMMAND_ERROR_IS_FATAL ANY)
file(SIZE ${OUTFILE} size)
math(EXPR megabytes "(${size} + 524288) / 1048576")
message(STATUS "The installer: ${OUTFILE} (${megabytes} MB)")
