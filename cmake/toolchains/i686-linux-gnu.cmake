# Linux on 32-bit x86 with Debian's cross compiler (package g++-i686-linux-gnu). The program is
# linked statically, so it runs on any i386 Linux; here it runs under qemu-i386-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# How this machine starts the target's programs: used for tests and for the engine under test.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386-static)
set(MORVAKIN_LAUNCHER qemu-i386-static CACHE STRING "Command put in front of the engine in tests")
