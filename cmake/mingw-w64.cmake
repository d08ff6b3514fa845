# Cross build for Windows with Debian's MinGW-w64 (posix threads, so that std::thread
# and std::mutex work as on Linux), for the processor the including toolchain file
# names (mingw-w64-x86_64.cmake, mingw-w64-i686.cmake).  The Qt for MinGW made by
# scripts/build-qt-mingw.sh for that processor is found through CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(VORNBAL_MINGW_TRIPLE ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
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
