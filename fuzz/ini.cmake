# The private-profile INI reader behind the language and launch files.
suite_sanitized_copy(platform_ini_fuzz platform_ini)
suite_fuzz_target(fuzz_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ini.cpp LIBS platform_ini_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/ini SECONDS 20)
