# Strength curve files in the program's Tools folder, made by htdtool from the
# readable descriptions in curves/.
file(GLOB curve_descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/curves/*.json)
set(curve_files)
foreach(desc ${curve_descriptions})
  get_filename_component(stem ${desc} NAME_WE)
  set(out ${SUITE_TOOLS_DIR}/${stem}.cve)
  add_custom_command(OUTPUT ${out}
    COMMAND $<TARGET_FILE:htdtool> curve ${desc} ${out}
    DEPENDS htdtool ${desc}
    COMMENT "Making the curve file ${stem}.cve")
  list(APPEND curve_files ${out})
endforeach()
add_custom_target(curve_files ALL DEPENDS ${curve_files})
