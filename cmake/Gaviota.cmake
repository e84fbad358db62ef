# The Gaviota tablebase probing library as the target "gaviota".
#   native Linux: Debian's package (libgaviotatb-dev)
#   Linux i386:   Debian's i386 static archives, unpacked into <build>/deps by scripts/setup-targets.sh
#   Windows:      the library's source, unpacked into <build>/deps by scripts/setup-targets.sh and
#                 compiled here with the cross compiler
set(MORVAKIN_DEPS_DIR "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Unpacked libraries of a cross build")

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/GaviotaSource.cmake)
elseif(CMAKE_CROSSCOMPILING)
  set(GAVIOTA_INCLUDE_DIR "${MORVAKIN_DEPS_DIR}/usr/include")
  set(GAVIOTA_LIBRARY "${MORVAKIN_DEPS_DIR}/usr/lib/libgaviotatb.a")
  file(GLOB GAVIOTA_ZLIB "${MORVAKIN_DEPS_DIR}/usr/lib/*/libz.a")
  if(NOT EXISTS "${GAVIOTA_LIBRARY}" OR NOT GAVIOTA_ZLIB)
    message(FATAL_ERROR "The i386 Gaviota and zlib archives are missing from ${MORVAKIN_DEPS_DIR}: "
                        "run scripts/setup-targets.sh i386")
  endif()
  add_library(gaviota INTERFACE)
  target_include_directories(gaviota INTERFACE ${GAVIOTA_INCLUDE_DIR})
  target_link_libraries(gaviota INTERFACE ${GAVIOTA_LIBRARY} ${GAVIOTA_ZLIB} Threads::Threads m)
else()
  find_path(GAVIOTA_INCLUDE_DIR gtb-probe.h REQUIRED)
  find_library(GAVIOTA_LIBRARY NAMES gaviotatb REQUIRED)
  add_library(gaviota INTERFACE)
  target_include_directories(gaviota INTERFACE ${GAVIOTA_INCLUDE_DIR})
  target_link_libraries(gaviota INTERFACE ${GAVIOTA_LIBRARY})
endif()
