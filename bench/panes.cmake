# Refreshing Rebound's five panes for a large project, offscreen.
# It answers the messages through the tests' scripted prompts.
if(SUITE_WITH_QT AND TARGET rebound_core AND TARGET scripted_prompts)
  add_executable(bench_panes ${CMAKE_CURRENT_LIST_DIR}/panes_bench.cpp)
  target_link_libraries(bench_panes PRIVATE rebound_core scripted_prompts benchmark::benchmark)
endif()
