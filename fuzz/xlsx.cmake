# The workbook reader: parts of a small workbook replaced by the fuzzer's bytes.
suite_sanitized_copy(platform_office_fuzz platform_office)
suite_fuzz_target(fuzz_xlsx SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xlsx.cpp LIBS platform_office_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/xlsx SECONDS 20)
# The harness stands in for zlib's deflateInit2_, declared by zlib.h.
find_package(ZLIB REQUIRED)
target_link_libraries(fuzz_xlsx PRIVATE ZLIB::ZLIB)
