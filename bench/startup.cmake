# htdtool's start: `htdtool dump` of the sample against cat of it plus the start of a C++ hello world.
add_executable(bench_hello ${CMAKE_CURRENT_LIST_DIR}/hello_main.cpp)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark)
target_compile_definitions(bench_startup PRIVATE SUITE_DIR="${SUITE_DIR}" HELLO="$<TARGET_FILE:bench_hello>")
add_dependencies(bench_startup htdtool bench_hello sample_project)
