# The search profiles compiled into the program, so that --profile=NAME works wherever the program
# was installed: every search/NAME.profile becomes the constant NAME_PROFILE_TEXT (upper case) of a
# generated header, profiletexts.h, remade when a profile changes. The search reads the profiles
# from it (search/profiles.cpp), and the evaluation compiles the strong profile's weights in from it
# (eval/compiledweights.h).
# Sets MORVAKIN_PROFILE_FILES (the files the packages install) and MORVAKIN_PROFILE_INCLUDE_DIR
# (the folder of the header).
set(MORVAKIN_PROFILE_NAMES strong strongnet)
set(MORVAKIN_PROFILE_FILES "")
set(MORVAKIN_PROFILE_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated/profiles)
set(profile_code "// Made by cmake/Profiles.cmake from search/*.profile: edit those.\n#pragma once\n")
foreach(name ${MORVAKIN_PROFILE_NAMES})
  set(file ${PROJECT_SOURCE_DIR}/search/${name}.profile)
  list(APPEND MORVAKIN_PROFILE_FILES ${file})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  # The text goes into a raw string literal, which must not hold its own end.
  if(text MATCHES "\\)profile\"")
    message(FATAL_ERROR "${file} holds ')profile\"', which ends the string it is compiled into")
  endif()
  string(TOUPPER ${name} upper)
  string(APPEND profile_code "inline constexpr char ${upper}_PROFILE_TEXT[] = R\"profile(${text})profile\";\n")
endforeach()
# The packages install the profiles a user can choose, as weights files; the strong profile's
# values for the net are compiled in only.
list(FILTER MORVAKIN_PROFILE_FILES EXCLUDE REGEX "/strongnet\\.profile$")
# Written only when it changes, so that a new configuration rebuilds nothing by itself.
file(WRITE ${MORVAKIN_PROFILE_INCLUDE_DIR}/profiletexts.h.new "${profile_code}")
configure_file(${MORVAKIN_PROFILE_INCLUDE_DIR}/profiletexts.h.new ${MORVAKIN_PROFILE_INCLUDE_DIR}/profiletexts.h
               COPYONLY)
