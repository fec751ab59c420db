# Tolvane's link: the receive state machine and the reply handling.
if(TARGET tolvane_link)
  if(NOT TARGET platform_message_fuzz)
    suite_sanitized_copy(platform_message_fuzz platform_message)
  endif()
  if(NOT TARGET platform_serial_fuzz)
    suite_sanitized_copy(platform_serial_fuzz platform_serial)
  endif()
  suite_sanitized_copy(tolvane_link_fuzz tolvane_link)
  suite_fuzz_target(fuzz_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_frames.cpp LIBS tolvane_link_fuzz
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/frames SECONDS 20)
endif()
