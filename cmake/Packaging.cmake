# Install rules and packages. `cmake --install` puts the program, its manual page and its documents
# in the usual places under the prefix; CPack (`cpack` in a build folder) packs the same files:
#   linux-x64:   a Debian package, its dependencies found by dpkg-shlibdeps from the libraries the
#                program links dynamically
#   linux-i386:  a .tar.gz of the statically linked program (the same layout as an install)
#   windows-x64: a .zip with morvakin.exe, the README, the licence and the changelog side by side,
#                the README's doc folder beside them
# The tuned evaluation weights (eval/tuned.weights, for --weights=FILE or the UCI WeightsFile) and
# the search profiles (search/*.profile, which the program also has compiled in for --profile=NAME)
# go under share/morvakin, or beside the program on Windows. The pages and pictures the README
# links to go into a doc folder beside it, so that its links hold where it is installed.
include(GNUInstallDirs)

set(MORVAKIN_DOCS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/COPYING ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(MORVAKIN_DOC_PAGES "")
foreach(page strong-profile-log.md calibration.md calibration-10s.md tuning.md tuning-log.md nnue-log.md
             nnue-format.md play.png
             strength.png strength-10s.png tuning.png)
  list(APPEND MORVAKIN_DOC_PAGES ${PROJECT_SOURCE_DIR}/doc/${page})
endforeach()
if(WIN32)
  install(TARGETS morvakin RUNTIME DESTINATION .)
  install(FILES ${MORVAKIN_DOCS} DESTINATION .)
  install(FILES ${MORVAKIN_DOC_PAGES} DESTINATION doc)
  install(FILES ${PROJECT_SOURCE_DIR}/eval/tuned.weights ${MORVAKIN_PROFILE_FILES} DESTINATION .)
else()
  install(TARGETS morvakin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/doc/morvakin.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${MORVAKIN_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${MORVAKIN_DOC_PAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)
  install(FILES ${PROJECT_SOURCE_DIR}/eval/tuned.weights ${MORVAKIN_PROFILE_FILES}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/morvakin)
endif()

set(CPACK_PACKAGE_NAME morvakin)
set(CPACK_PACKAGE_VERSION ${MORVAKIN_VERSION})
set(CPACK_PACKAGE_VENDOR "Morvakin developers")
set(CPACK_PACKAGE_CONTACT "Morvakin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard, WinBoard and UCI interfaces")
set(CPACK_PACKAGE_DESCRIPTION "Morvakin plays chess through the xboard protocol (CECP v2) or the Universal \
Chess Interface (UCI) with a Polyglot opening book and Gaviota endgame tablebases, and has a development console.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/COPYING)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES TRUE)
# Only what `cmake --install` installs: no sources, no build folders.
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
elseif(CMAKE_CROSSCOMPILING)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_SYSTEM_NAME linux-i386)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xboard | polyglot")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gaviotatb, pychess")
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}")
include(CPack)
