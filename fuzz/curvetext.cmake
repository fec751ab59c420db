suite_sanitized_copy(curve_core_fuzz curve_core)
suite_fuzz_target(fuzz_curvetext SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_curvetext.cpp LIBS curve_core_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/curvetext SECONDS 20)
