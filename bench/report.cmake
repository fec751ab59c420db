add_executable(bench_report ${CMAKE_CURRENT_LIST_DIR}/report_bench.cpp)
target_link_libraries(bench_report PRIVATE report benchmark::benchmark)
target_compile_definitions(bench_report PRIVATE SUITE_DIR="${SUITE_DIR}" SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(bench_report report_templates)
