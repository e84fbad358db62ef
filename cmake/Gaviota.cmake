# The Gaviota tablebase probing library, as an imported target named "gaviota".
find_path(GAVIOTA_INCLUDE_DIR gtb-probe.h REQUIRED)
find_library(GAVIOTA_LIBRARY NAMES gaviotatb REQUIRED)
add_library(gaviota INTERFACE)
target_include_directories(gaviota INTERFACE ${GAVIOTA_INCLUDE_DIR})
target_link_libraries(gaviota INTERFACE ${GAVIOTA_LIBRARY})
