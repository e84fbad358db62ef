# Tests of a cross build (Linux i386, Windows). GoogleTest is compiled from Debian's source package
# (googletest, in /usr/src/googletest) with the cross compiler, since the installed libgtest is built
# for this machine. Each test program becomes one test that runs whole under the target's emulator
# (CMAKE_CROSSCOMPILING_EMULATOR: qemu-i386-static or wine): listing the tests at build time would
# start the emulator once more per program, and wine writes line ends as CR LF.
# MORVAKIN_LAUNCHER (set by the toolchain file) reaches the tests through the environment: the
# end-to-end tests put it in front of MORVAKIN_BINARY when they start the engine. MORVAKIN_EMULATOR
# names the emulator the tests run under, for the few tests that rely on the host (address-space
# limits, which qemu's own reservations defeat, or POSIX processes).
set(MORVAKIN_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS "${MORVAKIN_GTEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources are missing from ${MORVAKIN_GTEST_SOURCE_DIR}: "
                      "install Debian's googletest package (scripts/setup-targets.sh)")
endif()

set(CMAKE_POLICY_DEFAULT_CMP0069 NEW) # GoogleTest declares an old CMake; let it follow ours
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${MORVAKIN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Outside code: its warnings are not ours to fix, and link-time optimisation of it buys nothing.
target_compile_options(gtest PRIVATE -w)
set_target_properties(gtest PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
endif()

set(MORVAKIN_LAUNCHER "${MORVAKIN_LAUNCHER}" CACHE STRING "Command put in front of the engine in tests")

# Registers the test program `target` as one test run under the emulator.
function(morvakin_add_cross_test target)
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  set_tests_properties(${target} PROPERTIES
    TIMEOUT 1200
    ENVIRONMENT "MORVAKIN_LAUNCHER=${MORVAKIN_LAUNCHER};MORVAKIN_EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR};WINEDEBUG=-all")
endfunction()
