# The H476 link fetching objects from the simulated hammer at the real line rate.
if(TARGET hammer_link AND TARGET sim_h476 AND TARGET dunmere_core)
  add_executable(bench_hammer_fetch ${CMAKE_CURRENT_LIST_DIR}/hammer_fetch_bench.cpp)
  target_link_libraries(bench_hammer_fetch PRIVATE hammer_link dunmere_core sim_h476 benchmark::benchmark)
endif()
