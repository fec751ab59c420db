# Rebound's text import and the framing of the stream a hammer sends.
suite_fuzz_target(fuzz_textimport SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_textimport.cpp LIBS rebdata_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/textimport SECONDS 20)
suite_fuzz_target(fuzz_receive SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_receive.cpp LIBS rebdata_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/receive SECONDS 20)
