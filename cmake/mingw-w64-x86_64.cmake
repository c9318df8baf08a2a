# Cross-build for 64-bit Windows with mingw-w64 (the posix-thread compiler, which has std::thread),
# run under Wine: cmake --preset mingw-wine. The Qt and simdjson for Windows are built with it too
# (scripts/build-qt-mingw.sh, scripts/build-simdjson-mingw.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vo_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_vo_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vo_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_vo_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_vo_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ run-time is linked as DLLs (libstdc++-6, libgcc_s_seh-1, libwinpthread-1), as Qt's own
# DLLs are: one run-time per process. The deploy step ships them beside the program; under Wine
# the tests find them through VO_WINE_DLL_DIRS (scripts/wine-run.sh). Their folders, which carry
# the compiler's version, are the compiler's answer.
set(VO_MINGW_RUNTIME_DIRS "")
foreach(_vo_dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_vo_dll}
                    OUTPUT_VARIABLE _vo_dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_vo_dll_path}" OR NOT EXISTS "${_vo_dll_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${_vo_dll}")
    endif()
    file(REAL_PATH "${_vo_dll_path}" _vo_dll_path)
    get_filename_component(_vo_dll_dir "${_vo_dll_path}" DIRECTORY)
    list(APPEND VO_MINGW_RUNTIME_DIRS "${_vo_dll_dir}")
endforeach()

# The cross-built Qt and simdjson (scripts/build-qt-mingw.sh and scripts/build-simdjson-mingw.sh
# print their prefixes): -DVO_QT_MINGW_PREFIX=... -DVO_SIMDJSON_MINGW_PREFIX=..., or environment
# variables of those names. Qt's moc, rcc and uic are the host's.
foreach(_vo_var VO_QT_MINGW_PREFIX VO_SIMDJSON_MINGW_PREFIX)
    if(NOT ${_vo_var} AND DEFINED ENV{${_vo_var}})
        set(${_vo_var} "$ENV{${_vo_var}}")
    endif()
    if(${_vo_var})
        list(APPEND CMAKE_FIND_ROOT_PATH "${${_vo_var}}")
        list(APPEND CMAKE_PREFIX_PATH "${${_vo_var}}")
    endif()
    list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${_vo_var})
endforeach()
if(VO_QT_MINGW_PREFIX)
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

# ctest runs the test executables through Wine.
get_filename_component(_vo_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_vo_root}/scripts/wine-run.sh")

# nlohmann-json is header-only, but its package file points at /usr/include, which must not come
# before mingw's own headers. Mirror just that library into the build tree and use it from there.
if(NOT CMAKE_PROJECT_NAME STREQUAL "CMAKE_TRY_COMPILE" AND EXISTS /usr/include/nlohmann/json.hpp
   AND EXISTS /usr/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake)
    set(_vo_mirror "${CMAKE_BINARY_DIR}/host-headers")
    file(COPY /usr/include/nlohmann DESTINATION "${_vo_mirror}/include")
    file(COPY /usr/share/cmake/nlohmann_json DESTINATION "${_vo_mirror}/share/cmake")
    set(nlohmann_json_DIR "${_vo_mirror}/share/cmake/nlohmann_json" CACHE PATH
        "nlohmann-json package (mirrored host headers)")
endif()
