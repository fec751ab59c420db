# Rebound's help page in the program's Help folder.
set(rebound_help ${SUITE_DIR}/Help/H472.html)
add_custom_command(OUTPUT ${rebound_help}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/help/H472.html ${rebound_help}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/help/H472.html
  COMMENT "Copying Rebound's help page")
add_custom_target(rebound_help ALL DEPENDS ${rebound_help})
