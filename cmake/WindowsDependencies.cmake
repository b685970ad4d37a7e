# What a Windows build takes from outside. ICU and Qt are not built for
# mingw-w64 here: the Windows build uses the system's own code-page services
# and builds no window. CLI11 and nlohmann-json are header-only, so the
# build machine's copies serve the target too; their headers are copied
# into the build tree on their own, because adding the whole of /usr/include
# to a cross build would put Linux's C library in front of mingw's.
foreach(header IN ITEMS CLI/CLI.hpp nlohmann/json.hpp)
    find_path(CANTREL_HEADER_DIR_${header} ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
              NO_DEFAULT_PATH REQUIRED)
endforeach()
set(CANTREL_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(COPY ${CANTREL_HEADER_DIR_CLI/CLI.hpp}/CLI DESTINATION ${CANTREL_HOST_HEADERS})
file(COPY ${CANTREL_HEADER_DIR_nlohmann/json.hpp}/nlohmann DESTINATION ${CANTREL_HOST_HEADERS})

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CANTREL_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CANTREL_HOST_HEADERS})

# The C and C++ runtimes and the threads library go inside each program, so
# cantrel-cli.exe and the tests run on their own with no DLL beside them. A
# program linked against Qt's DLLs sets CANTREL_SHARED_RUNTIME instead: Qt
# uses the runtime DLLs, and one copy of the runtime in a process is safer
# than two.
foreach(flag IN ITEMS -static -static-libgcc -static-libstdc++)
    add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:CANTREL_SHARED_RUNTIME>>>:${flag}>")
endforeach()

# GoogleTest from Debian's source package, built for the target with the tests.
set(CANTREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
