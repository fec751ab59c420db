# The H476 link: the frame parser with the reply dispatch, and the object
# record conversion into rebound data.
if(NOT TARGET platform_bytes_fuzz)
  suite_sanitized_copy(platform_bytes_fuzz platform_bytes)
endif()
suite_sanitized_copy(hammer_auth_fuzz hammer_auth)
suite_sanitized_copy(hammer_protocol_fuzz hammer_protocol)
suite_fuzz_target(fuzz_hammer_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_hammer_frames.cpp
  LIBS hammer_protocol_fuzz CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/hammer_frames SECONDS 20)
suite_fuzz_target(fuzz_h476_record
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_h476_record.cpp ${CMAKE_SOURCE_DIR}/hammerlink/dunmere/H476Record.cpp
  LIBS rebdata_fuzz CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/h476_record SECONDS 20)
target_include_directories(fuzz_h476_record PRIVATE ${CMAKE_SOURCE_DIR}/hammerlink/dunmere)
suite_fuzz_target(fuzz_ymodem SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ymodem.cpp
  ${CMAKE_SOURCE_DIR}/hammerlink/link/YmodemSender.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/ymodem SECONDS 20)
target_include_directories(fuzz_ymodem PRIVATE ${CMAKE_SOURCE_DIR}/hammerlink/link)
