# Cross-building the Windows programs on Debian with mingw-w64 (package mingw-w64), 64-bit.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DSKYRIFT_BENCH=OFF
# The -posix compilers: the win32 thread model has no std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SKYRIFT_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${SKYRIFT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SKYRIFT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SKYRIFT_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SKYRIFT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes linked in, so that a program needs no DLL but Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine: CTest's tests, test discovery and build steps that run a built tool.
# The Wine prefix is the build tree's own; Wine's own messages are off (tests read the programs' stderr)
# and so are the offers to install Mono and Gecko when the prefix is made. Wine names files in the locale's
# character set, so it runs in C.UTF-8 (on every Debian), whatever the caller's locale.
find_program(SKYRIFT_WINE NAMES wine wine64)
set(SKYRIFT_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "The Wine prefix of this build's programs")
if(SKYRIFT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${SKYRIFT_WINEPREFIX} WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml= LC_ALL=C.UTF-8 ${SKYRIFT_WINE})
endif()
