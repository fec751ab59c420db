# A firmware upload to the simulated H476 at the real line rate.
if(TARGET hammer_link AND TARGET sim_h476)
  add_executable(bench_firmware_upload ${CMAKE_CURRENT_LIST_DIR}/firmware_upload_bench.cpp)
  target_link_libraries(bench_firmware_upload PRIVATE hammer_link sim_h476 benchmark::benchmark)
endif()
