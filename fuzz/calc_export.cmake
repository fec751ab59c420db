# A data or instrument file read, calculated with a shipped curve, stored and
# exported; seeded with the data, instrument and .HTA corpora.
suite_fuzz_target(fuzz_calc_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_calc_export.cpp LIBS rebdata_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/htd ${CMAKE_CURRENT_LIST_DIR}/corpus/instrument ${CMAKE_CURRENT_LIST_DIR}/corpus/hta
  SECONDS 20)
target_compile_definitions(fuzz_calc_export PRIVATE SUITE_TOOLS_DIR="${SUITE_TOOLS_DIR}")
add_dependencies(fuzz_calc_export curve_files)
