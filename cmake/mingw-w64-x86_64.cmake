# Cross-builds Cantrel for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour, which std::thread and std::mutex need). Programs are linked
# statically, so each .exe runs on its own with no DLL beside it, and run under
# Wine when CMake or CTest has to run one here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CANTREL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CANTREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CANTREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CANTREL_MINGW_TRIPLET}-windres)

# Libraries and headers come only from the target's tree; the build machine's
# would be Linux ones.
set(CMAKE_FIND_ROOT_PATH /usr/${CANTREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the threads library go inside each program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
