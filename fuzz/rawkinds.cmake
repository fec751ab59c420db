# The raw kinds' stream layouts and converters on outside bytes, from a seed
# corpus of the simulators' streams written at build time.
if(NOT TARGET platform_ini_fuzz)
  suite_sanitized_copy(platform_ini_fuzz platform_ini)
endif()
suite_sanitized_copy(instrument_lang_fuzz instrument_lang)
suite_sanitized_copy(instrument_util_fuzz instrument_util)
suite_sanitized_copy(transfer_qrfile_fuzz transfer_qrfile)
get_target_property(qrfile_includes transfer_qrfile INCLUDE_DIRECTORIES)
target_include_directories(transfer_qrfile_fuzz PRIVATE ${qrfile_includes})
suite_sanitized_copy(transfer_gaugefiles_fuzz transfer_gaugefiles)
set(raw_kind_fuzz_libs)
foreach(kind rebound g381 thickness g383 g385 j742)
  suite_sanitized_copy(kind_${kind}_fuzz kind_${kind})
  list(APPEND raw_kind_fuzz_libs kind_${kind}_fuzz)
endforeach()

set(seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/rawkinds)
add_executable(rawkinds_seeds ${CMAKE_CURRENT_LIST_DIR}/rawkinds_seeds.cpp)
target_link_libraries(rawkinds_seeds PRIVATE sim_raw)
add_custom_command(OUTPUT ${seeds}/rebound.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds}
  COMMAND rawkinds_seeds ${seeds}
  DEPENDS rawkinds_seeds)
add_custom_target(rawkinds_seed_corpus DEPENDS ${seeds}/rebound.bin)

suite_fuzz_target(fuzz_rawkinds SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_rawkinds.cpp LIBS ${raw_kind_fuzz_libs}
  CORPUS ${seeds} SECONDS 20)
add_dependencies(fuzz_rawkinds rawkinds_seed_corpus)
