# Builds the Gaviota tablebase probing library from its original source (Debian's source package,
# unpacked by scripts/setup-targets.sh) as the static library "gaviota". Its bundled zlib copy is
# not part of that source: zlib comes from the cross toolchain's libz.a.
set(GAVIOTA_SOURCE_DIR "${MORVAKIN_DEPS_DIR}/gaviotatb")
if(NOT EXISTS "${GAVIOTA_SOURCE_DIR}/gtb-probe.c")
  message(FATAL_ERROR "The Gaviota source is missing from ${GAVIOTA_SOURCE_DIR}: "
                      "run scripts/setup-targets.sh win64")
endif()
find_library(GAVIOTA_ZLIB NAMES libz.a z REQUIRED)

set(GAVIOTA_SOURCES
    gtb-probe.c gtb-dec.c gtb-att.c sysport/sysport.c compression/wrap.c compression/huffman/hzip.c
    compression/lzma/LzmaEnc.c compression/lzma/LzmaDec.c compression/lzma/Alloc.c
    compression/lzma/LzFind.c compression/lzma/Lzma86Enc.c compression/lzma/Lzma86Dec.c
    compression/lzma/Bra86.c compression/liblzf/lzf_c.c compression/liblzf/lzf_d.c)
list(TRANSFORM GAVIOTA_SOURCES PREPEND "${GAVIOTA_SOURCE_DIR}/")

add_library(gaviota STATIC ${GAVIOTA_SOURCES})
target_include_directories(gaviota PUBLIC ${GAVIOTA_SOURCE_DIR})
target_include_directories(gaviota PRIVATE
    ${GAVIOTA_SOURCE_DIR}/sysport ${GAVIOTA_SOURCE_DIR}/compression
    ${GAVIOTA_SOURCE_DIR}/compression/liblzf ${GAVIOTA_SOURCE_DIR}/compression/lzma
    ${GAVIOTA_SOURCE_DIR}/compression/huffman)
# MINGW selects the kit's MinGW port; its LZF code spells the 64-bit type the MSVC way.
target_compile_definitions(gaviota PRIVATE NDEBUG MINGW _int64=__int64)
# Outside code: its warnings are not ours to fix.
target_compile_options(gaviota PRIVATE -w)
target_link_libraries(gaviota PUBLIC ${GAVIOTA_ZLIB} Threads::Threads)
