# The search profiles compiled into the program (search/profiles.cpp), so that --profile=NAME works
# wherever the program was installed: every search/NAME.profile becomes the string constant
# NAME_PROFILE_TEXT (upper case) of a generated source, remade when a profile changes.
# Sets MORVAKIN_PROFILE_FILES (the files, for the install rules) and MORVAKIN_PROFILE_SOURCE.
set(MORVAKIN_PROFILE_NAMES strong)
set(MORVAKIN_PROFILE_FILES "")
set(MORVAKIN_PROFILE_SOURCE ${CMAKE_BINARY_DIR}/generated/profiletexts.cpp)
set(profile_code "// Made by cmake/Profiles.cmake from search/*.profile: edit those.\n")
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
  string(APPEND profile_code "extern const char ${upper}_PROFILE_TEXT[];\n"
         "const char ${upper}_PROFILE_TEXT[] = R\"profile(${text})profile\";\n")
endforeach()
# Written only when it changes, so that a new configuration rebuilds nothing by itself.
file(WRITE ${CMAKE_BINARY_DIR}/generated/profiletexts.cpp.new "${profile_code}")
configure_file(${CMAKE_BINARY_DIR}/generated/profiletexts.cpp.new ${MORVAKIN_PROFILE_SOURCE} COPYONLY)
