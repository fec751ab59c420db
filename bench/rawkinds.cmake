# The raw kinds' converters on the largest stream each instrument can send.
if(TARGET transfer_kinds AND TARGET sim_raw)
  add_executable(bench_raw_convert ${CMAKE_CURRENT_LIST_DIR}/raw_convert_bench.cpp)
  target_link_libraries(bench_raw_convert PRIVATE transfer_kinds sim_raw benchmark::benchmark)
endif()
