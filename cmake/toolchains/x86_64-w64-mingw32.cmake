# Windows on x86-64 with Debian's MinGW-w64 cross compiler, POSIX thread model (package
# g++-mingw-w64-x86-64-posix), so that std::thread works. The C and C++ runtimes and winpthread are
# linked statically: the console program needs no DLL beside the system's. Here it runs under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# How this machine starts the target's programs. Inside wine a Windows test program starts the
# Windows engine itself, so the engine needs no launcher of its own there.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
set(MORVAKIN_LAUNCHER "" CACHE STRING "Command put in front of the engine in tests")
