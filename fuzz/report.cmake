suite_sanitized_copy(report_core_fuzz report_core)
suite_fuzz_target(fuzz_report_data SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_report_data.cpp LIBS report_core_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/htd SECONDS 20)
