suite_fuzz_target(fuzz_htfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_htfile.cpp LIBS rebdata_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/htd SECONDS 20)
