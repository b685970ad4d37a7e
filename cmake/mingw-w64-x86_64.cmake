# Cross-builds Cantrel for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour, which std::thread and std::mutex need). Programs run under
# Wine when CMake or CTest has to run one here. How the C++ runtime is linked
# is the project's choice, per program (cmake/WindowsDependencies.cmake), so
# this file also serves the Qt build the window is linked against.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CANTREL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CANTREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CANTREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CANTREL_MINGW_TRIPLET}-windres)

# Libraries and headers come only from the target's trees (mingw's, and any
# given on the command line, such as Qt's); the build machine's would be
# Linux ones.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${CANTREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
