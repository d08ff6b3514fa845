# The Windows build (cross, with cmake/mingw-w64-x86_64.cmake or mingw-w64-i686.cmake): Qt for MinGW made by
# scripts/build-qt-mingw.sh, Debian's Qt tools on the host, and the programs the
# build and CTest run (test discovery included) started under Wine by
# scripts/wine-run.sh in a Wine prefix of this build's own.
if(NOT VORNBAL_QT_MINGW)
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build-qt-mingw.sh --arch ${CMAKE_SYSTEM_PROCESSOR} --where
                  OUTPUT_VARIABLE qt_mingw OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE qt_mingw_falhou)
  if(qt_mingw_falhou)
    message(FATAL_ERROR "No Qt for MinGW: run `bash scripts/install-deps.sh mingw` first")
  endif()
  set(VORNBAL_QT_MINGW ${qt_mingw} CACHE PATH "Qt for MinGW (scripts/build-qt-mingw.sh)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${VORNBAL_QT_MINGW})
list(APPEND CMAKE_PREFIX_PATH ${VORNBAL_QT_MINGW})
set(QT_HOST_PATH /usr CACHE PATH "Qt's host tools")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Qt's host tools' CMake packages")

# The folders a Windows program of this build loads its DLLs from: Qt's, the MinGW
# runtime's (libstdc++, libgcc_s, libwinpthread), and the C library's (vornbalc.dll).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE dll_stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE dll_pthread OUTPUT_STRIP_TRAILING_WHITESPACE)
cmake_path(GET dll_stdcxx PARENT_PATH pasta_stdcxx)
cmake_path(GET dll_pthread PARENT_PATH pasta_pthread)
set(VORNBAL_PASTAS_DLL ${VORNBAL_QT_MINGW}/bin ${pasta_stdcxx} ${pasta_pthread} ${PROJECT_BINARY_DIR}/src/capi)
set(VORNBAL_WINEPREFIX ${PROJECT_BINARY_DIR}/wine)
set(argumentos_dll)
foreach(pasta IN LISTS VORNBAL_PASTAS_DLL)
  list(APPEND argumentos_dll --dll ${pasta})
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh --prefix ${VORNBAL_WINEPREFIX}
    ${argumentos_dll} --)
