# htdtool's start: `htdtool dump` of the sample against cat of it plus the start of a C++ hello world;
# the seven programs' first paint after their window is mapped, on an X display of the benchmark's own.
pkg_check_modules(XCB_DAMAGE REQUIRED IMPORTED_TARGET xcb xcb-damage)
add_executable(bench_hello ${CMAKE_CURRENT_LIST_DIR}/hello_main.cpp)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark PkgConfig::XCB_DAMAGE)
target_compile_definitions(bench_startup PRIVATE SUITE_DIR="${SUITE_DIR}" HELLO="$<TARGET_FILE:bench_hello>")
add_dependencies(bench_startup htdtool bench_hello sample_project)
foreach(program Rebound Marlock Tolvane Dunmere Pellisor Carrow Sindle)
  if(TARGET ${program})
    add_dependencies(bench_startup ${program})
  endif()
endforeach()
