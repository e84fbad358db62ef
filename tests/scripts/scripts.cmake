# Tests of the scripts a newcomer runs (native builds only; include from tests/CMakeLists.txt).
#   engine_data   which book and tablebase options run.sh and play.sh give the engine
#   play_demo     scripts/play.sh --demo in xvfb: a few moves against Fairy-Max in the xboard window,
#                 the saved game and a screenshot checked. Like the e2e games it runs alone and not
#                 in the sanitizer builds (the time control is fast).
#   package       the Debian package, below
add_test(NAME scripts_engine_data COMMAND ${CMAKE_CURRENT_LIST_DIR}/engine_data_test.sh)
set_tests_properties(scripts_engine_data PROPERTIES TIMEOUT 60)
if(NOT MORVAKIN_SANITIZE)
  add_test(NAME scripts_play_demo COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_demo_test.sh $<TARGET_FILE:morvakin>)
  set_tests_properties(scripts_play_demo PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e)
endif()

# The Debian package (built with CPack from this build folder) installed with dpkg -i, run, shown
# with man and removed. Skipped without root or password-less sudo; not for the sanitizer builds,
# whose program is no one's to ship.
if(NOT MORVAKIN_SANITIZE)
  add_test(NAME scripts_package COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(scripts_package PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
endif()

# The weight fitter (Debian's python3-numpy and python3-matplotlib) on a few training games of the
# program: its model against the engine's evaluation, the recovery of known weights, a whole run.
add_test(NAME scripts_fit_weights
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/fit_weights_test.py $<TARGET_FILE:morvakin>)
set_tests_properties(scripts_fit_weights PROPERTIES TIMEOUT 300)

# The tuned weights the packages install: they load, and they are not the built-in set.
add_test(NAME scripts_tuned_weights COMMAND ${CMAKE_CURRENT_LIST_DIR}/tuned_weights_test.sh $<TARGET_FILE:morvakin>)
set_tests_properties(scripts_tuned_weights PROPERTIES TIMEOUT 60)

# The placement of Stockfish's strength-limit steps on the rating scale from anchor matches.
add_test(NAME scripts_fit_anchors COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/fit_anchors_test.py)
set_tests_properties(scripts_fit_anchors PROPERTIES TIMEOUT 60)

# The statistics of games played in pairs (pentanomial counts, LLR, Elo and faults) for the SPRT
# and the engine matches: figures worked out by hand, xboard's game files, a resumed run's files.
add_test(NAME scripts_match_stats COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/match_stats_test.py)
set_tests_properties(scripts_match_stats PROPERTIES TIMEOUT 60)

# The SPRT resumed from an earlier run's folder with a base program of its own, and one pair of the
# engine match against Ethereal through its filter: real xboard games at a fast control, so like the
# e2e games they run alone and not in the sanitizer builds.
if(NOT MORVAKIN_SANITIZE)
  add_test(NAME scripts_sprt_resume COMMAND ${CMAKE_CURRENT_LIST_DIR}/sprt_resume_test.sh $<TARGET_FILE:morvakin>)
  set_tests_properties(scripts_sprt_resume PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e)
  add_test(NAME scripts_engine_match COMMAND ${CMAKE_CURRENT_LIST_DIR}/engine_match_test.sh $<TARGET_FILE:morvakin>)
  set_tests_properties(scripts_engine_match PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS e2e SKIP_RETURN_CODE 77)
endif()
