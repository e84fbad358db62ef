# Short end-to-end runs: Morvakin against Fairy-Max under the real xboard (-noGUI in xvfb-run), two
# fast games in xboard and two in UCI (through polyglot), the saved PGN checked for illegal moves,
# time forfeits, crashes, hangs and disconnects.
# Include this file from tests/CMakeLists.txt. Sanitizer builds skip it: their slowdown would turn
# the fast time control into a test of the sanitizer. It runs alone so that the games' clocks do not
# compete with other tests for the two cores.
if(NOT MORVAKIN_SANITIZE)
  add_test(NAME e2e_xboard_short
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/e2e-xboard.sh short $<TARGET_FILE:morvakin>)
  set_tests_properties(e2e_xboard_short PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE LABELS e2e)
  # The same in UCI, through Debian's polyglot adapter.
  add_test(NAME e2e_uci_short
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/e2e-xboard.sh --uci short $<TARGET_FILE:morvakin>)
  set_tests_properties(e2e_uci_short PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE LABELS e2e)
endif()
