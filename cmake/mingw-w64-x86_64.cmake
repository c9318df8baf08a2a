# Cross-build for 64-bit Windows with mingw-w64 (the posix-thread compiler, which has std::thread),
# run under Wine: cmake --preset mingw-wine.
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

# No DLLs to ship beside the executables: libgcc, libstdc++ and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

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
