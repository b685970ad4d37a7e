# Run by CPack once the package's files are staged: the programs lose the
# sections Debian's own packages leave out (.comment holds the compiler's
# name and version, .note nothing a user needs), as dh_strip does.
file(GLOB_RECURSE programs LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_CANTREL_STRIP}" --remove-section=.comment
                            --remove-section=.note "${program}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Cannot strip ${program}")
    endif()
endforeach()
