# The net compiled into the program: eval/nets/default.nnue becomes the byte array DEFAULT_NNUE_DATA
# of a generated source, so that every target (the static i386 one and MinGW's too) carries it and
# needs no file beside it. Remade when the net changes. Sets MORVAKIN_DEFAULT_NET_SOURCE.
set(net_file ${PROJECT_SOURCE_DIR}/eval/nets/default.nnue)
set(MORVAKIN_DEFAULT_NET_SOURCE ${CMAKE_BINARY_DIR}/generated/defaultnet.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${net_file})
file(READ ${net_file} net_hex HEX)
string(LENGTH "${net_hex}" net_hex_length)
math(EXPR net_size "${net_hex_length} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," net_bytes "${net_hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" net_bytes "${net_bytes}")
string(CONCAT net_code "// Made by cmake/DefaultNet.cmake from eval/nets/default.nnue: replace that file.\n"
                     "#include <cstddef>\n\n"
                     "extern const unsigned char DEFAULT_NNUE_DATA[];\n"
                     "extern const std::size_t DEFAULT_NNUE_SIZE;\n"
                     "const unsigned char DEFAULT_NNUE_DATA[] = {\n${net_bytes}\n};\n"
                     "const std::size_t DEFAULT_NNUE_SIZE = ${net_size};\n")
# Written only when it changes, so that a new configuration rebuilds nothing by itself.
file(WRITE ${CMAKE_BINARY_DIR}/generated/defaultnet.cpp.new "${net_code}")
configure_file(${CMAKE_BINARY_DIR}/generated/defaultnet.cpp.new ${MORVAKIN_DEFAULT_NET_SOURCE} COPYONLY)
