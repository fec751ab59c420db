add_executable(bench_excel ${CMAKE_CURRENT_LIST_DIR}/excel_bench.cpp)
target_link_libraries(bench_excel PRIVATE rebound_excel benchmark::benchmark PkgConfig::LIBZIP)
target_compile_definitions(bench_excel PRIVATE SUITE_DIR="${SUITE_DIR}"
  OPENPYXL_FILL="${CMAKE_CURRENT_LIST_DIR}/openpyxl_fill.py" HTDTOOL="$<TARGET_FILE:htdtool>")
add_dependencies(bench_excel excel_template_report1 htdtool)
