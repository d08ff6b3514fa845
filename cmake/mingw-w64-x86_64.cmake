# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, so that
# std::thread and std::mutex work as on Linux).  The Qt for MinGW made by
# scripts/build-qt-mingw.sh is found through CMAKE_PREFIX_PATH (the preset sets it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORNBAL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORNBAL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORNBAL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VORNBAL_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot (and the prefixes on
# CMAKE_PREFIX_PATH), never from the Linux system's; programs run here.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VORNBAL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
