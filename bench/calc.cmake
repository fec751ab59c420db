add_executable(bench_calc ${CMAKE_CURRENT_LIST_DIR}/calc_bench.cpp)
target_link_libraries(bench_calc PRIVATE rebdata benchmark::benchmark)
target_compile_definitions(bench_calc PRIVATE SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
