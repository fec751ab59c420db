add_executable(bench_print ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp)
target_link_libraries(bench_print PRIVATE rebound_report benchmark::benchmark)
# BM_HtdtoolPrintAgainstKeptHeap runs the program itself.
target_compile_definitions(bench_print PRIVATE SUITE_DIR="${SUITE_DIR}")
add_dependencies(bench_print htdtool htdtool-print)
