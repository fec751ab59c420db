# The instrument file readers: .HT/.qvz/H476 binary files and .HTA files.
suite_fuzz_target(fuzz_instrument SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_instrument.cpp LIBS rebdata_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/instrument SECONDS 20)
suite_fuzz_target(fuzz_hta SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_hta.cpp LIBS rebdata_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/hta SECONDS 20)
