# Cross build for 32-bit Windows, the product: stdcall exports under their decorated names.
# Debian's MinGW-w64 toolchain (g++-mingw-w64-i686, binutils-mingw-w64-i686):
#   cmake -S . -B build-windows/i686 -DCMAKE_TOOLCHAIN_FILE=platform/toolchains/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# Prefer the win32 thread model, which needs no winpthread run-time.
find_program(KELMAR_MINGW_CC NAMES i686-w64-mingw32-gcc-win32 i686-w64-mingw32-gcc REQUIRED)
find_program(KELMAR_MINGW_CXX NAMES i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++ REQUIRED)
set(CMAKE_C_COMPILER ${KELMAR_MINGW_CC})
set(CMAKE_CXX_COMPILER ${KELMAR_MINGW_CXX})
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
