suite_fuzz_target(fuzz_curve SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_curve.cpp LIBS rebdata_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/cve SECONDS 20)
