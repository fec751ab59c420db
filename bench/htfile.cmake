add_executable(bench_htfile ${CMAKE_CURRENT_LIST_DIR}/htfile_bench.cpp)
target_link_libraries(bench_htfile PRIVATE rebdata benchmark::benchmark)
