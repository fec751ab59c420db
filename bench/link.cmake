# The G386 link fetching components from the simulator at the real line rate.
if(TARGET tolvane_link AND TARGET sim_g386)
  add_executable(bench_link_fetch ${CMAKE_CURRENT_LIST_DIR}/link_fetch_bench.cpp)
  target_link_libraries(bench_link_fetch PRIVATE tolvane_link sim_g386 benchmark::benchmark)
endif()
