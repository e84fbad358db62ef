# The net's trainer (Debian's python3-torch and python3-numpy): the record reader, the split, the
# integer reference, the net file, a tiny training run, and its export evaluated by the program's
# UCI `eval` bit for bit (include from tests/CMakeLists.txt; native builds only).
add_test(NAME training_nnue_trainer
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/nnue_test.py $<TARGET_FILE:morvakin>)
set_tests_properties(training_nnue_trainer PROPERTIES TIMEOUT 300)
