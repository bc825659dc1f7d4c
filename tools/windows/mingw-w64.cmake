# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# TAMSEL_WINDOWS_PREFIXES (in the environment, so try_compile sees it too) lists the folders of
# Windows libraries built here (Qt, libzip); they are searched like the MinGW root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(DEFINED ENV{TAMSEL_WINDOWS_PREFIXES})
    string(REPLACE ":" ";" tamsel_prefixes "$ENV{TAMSEL_WINDOWS_PREFIXES}")
    list(APPEND CMAKE_FIND_ROOT_PATH ${tamsel_prefixes})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
