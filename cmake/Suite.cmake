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

# suite_core_list(file): writes the core libraries with their include folders
# and sources for tests/platform/check_errors.py. A core is a library of the
# suite (the tests, simulators, benchmarks and fuzz targets aside) that links
# no Qt, and every library of platform/ and instrument/, the layers all the
# programs stand on. Call it once every library is declared.
function(suite_core_list output)
  set(content "root ${CMAKE_SOURCE_DIR}\nbuild ${CMAKE_BINARY_DIR}\n")
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" top "${rel}")
    if(top MATCHES "^(tests|sim|bench|fuzz)$")
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "LIBRARY$")
        continue()
      endif()
      _suite_links_qt(${target} qt)
      if(qt AND NOT top MATCHES "^(platform|instrument)$")
        continue()
      endif()
      get_target_property(srcs ${target} SOURCES)
      set(lines)
      foreach(s ${srcs})
        if(s MATCHES "^\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} NORMALIZE)
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${s}" NORMALIZE in_tree)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${s}" NORMALIZE generated)
        if(in_tree AND NOT generated)
          string(APPEND lines "source ${s}\n")
        endif()
      endforeach()
      if(lines)
        if(type STREQUAL "INTERFACE_LIBRARY")
          set(property INTERFACE_INCLUDE_DIRECTORIES)
        else()
          set(property INCLUDE_DIRECTORIES)
        endif()
        string(APPEND content "library ${target}\n"
          "$<$<BOOL:$<TARGET_PROPERTY:${target},${property}>>:include $<JOIN:$<TARGET_PROPERTY:${target},${property}>,\ninclude >\n>"
          "${lines}")
      endif()
    endforeach()
  endwhile()
  file(GENERATE OUTPUT ${output} CONTENT "${content}")
endfunction()

# Sets `result` to whether `target` links Qt, directly or through the
# libraries it links.
function(_suite_links_qt target result)
  set(todo ${target})
  set(seen)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt[0-9]*::")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${t} ${property})
      if(links)
        # Names inside generator expressions ($<LINK_ONLY:x>, $<LINK_LIBRARY:k,x>) count too.
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" names "${links}")
        list(APPEND todo ${names})
      endif()
    endforeach()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()
