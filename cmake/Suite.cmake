# Helpers shared by the source folders.

# suite_program(target DEST <dir>): put the executable into the program folder.
function(suite_program target)
  cmake_parse_arguments(P "" "DEST" "" ${ARGN})
  if(NOT P_DEST)
    set(P_DEST ${SUITE_DIR})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${P_DEST})
endfunction()

# suite_test(name SOURCES ... LIBS ...): a GoogleTest executable registered with CTest.
function(suite_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SUITE_DIR="${SUITE_DIR}" SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# suite_sanitized_copy(newlib lib): the same sources as a static library, built
# for the fuzz targets with the fuzzer instrumentation and sanitizers.
set(SUITE_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1)
function(suite_sanitized_copy newlib lib)
  get_target_property(srcs ${lib} SOURCES)
  get_target_property(srcdir ${lib} SOURCE_DIR)
  get_target_property(incs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  get_target_property(deps ${lib} LINK_LIBRARIES)
  set(abs)
  foreach(s ${srcs})
    if(IS_ABSOLUTE ${s})
      list(APPEND abs ${s})
    else()
      list(APPEND abs ${srcdir}/${s})
    endif()
  endforeach()
  add_library(${newlib} STATIC ${abs})
  target_compile_options(${newlib} PRIVATE ${SUITE_FUZZ_FLAGS})
  if(incs)
    target_include_directories(${newlib} PUBLIC ${incs})
  endif()
  set(newdeps)
  if(deps)
    foreach(d ${deps})
      if(TARGET ${d}_fuzz)
        list(APPEND newdeps ${d}_fuzz)
      else()
        list(APPEND newdeps ${d})
      endif()
    endforeach()
    target_link_libraries(${newlib} PUBLIC ${newdeps})
  endif()
endfunction()

# suite_fuzz_target(name SOURCES ... LIBS ... CORPUS dir... SECONDS n)
function(suite_fuzz_target name)
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS;CORPUS" ${ARGN})
  string(REPLACE ";" ":" F_CORPUS "${F_CORPUS}")
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_FUZZ_FLAGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
            ${CMAKE_SOURCE_DIR}/scripts/run-fuzz.sh $<TARGET_FILE:${name}> ${F_CORPUS} ${work} ${F_SECONDS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  set_property(GLOBAL APPEND PROPERTY SUITE_FUZZ_TARGETS ${name})
endfunction()

# suite_ooxml(target FOLDER dir OUTPUT file): packs an unpacked OOXML folder
# (a template kept as reviewable XML under resources/) into a package at build time.
function(suite_ooxml target)
  cmake_parse_arguments(O "" "FOLDER;OUTPUT" "" ${ARGN})
  file(GLOB_RECURSE parts CONFIGURE_DEPENDS ${O_FOLDER}/*)
  add_custom_command(OUTPUT ${O_OUTPUT}
    COMMAND ooxmlpack ${O_FOLDER} ${O_OUTPUT}
    DEPENDS ooxmlpack ${parts}
    COMMENT "Packing ${O_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${O_OUTPUT})
endfunction()

# suite_icons(target): the suite's icons (resources/icons/*.svg) compiled into
# the target as the Qt resources ":/icons/<name>.svg" (ui/Icons.h finds them).
function(suite_icons target)
  file(GLOB icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/icons/*.svg)
  qt_add_resources(${target} suite_icons PREFIX /icons BASE ${CMAKE_SOURCE_DIR}/resources/icons FILES ${icons})
endfunction()
