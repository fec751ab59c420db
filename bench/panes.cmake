# Refreshing Rebound's five panes for a large project, offscreen.
if(SUITE_WITH_QT AND TARGET rebound_core)
  add_executable(bench_panes ${CMAKE_CURRENT_LIST_DIR}/panes_bench.cpp)
  target_link_libraries(bench_panes PRIVATE rebound_core benchmark::benchmark)
endif()
