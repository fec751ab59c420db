# Tolvane's link: the G386 receive state machine, fed directly.
if(NOT TARGET platform_bytes_fuzz)
  suite_sanitized_copy(platform_bytes_fuzz platform_bytes)
endif()
suite_fuzz_target(fuzz_frames
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_frames.cpp ${CMAKE_SOURCE_DIR}/transfer/kinds/g386/G386Protocol.cpp
  LIBS platform_bytes_fuzz
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/frames SECONDS 20)
target_include_directories(fuzz_frames PRIVATE ${CMAKE_SOURCE_DIR}/transfer/kinds)
