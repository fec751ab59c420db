# Carrow's report templates: each folder under report/ is an unpacked OOXML
# package named as the template file it becomes in the Tools folder
# (report/BjReb.dotx/ -> suite/Tools/BjReb.dotx). Targets are named by a hash
# of the folder's name, since names in Chinese characters alone would all
# become the same identifier.
file(GLOB report_template_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/report/*)
add_custom_target(report_templates)
foreach(folder ${report_template_folders})
  if(IS_DIRECTORY ${folder})
    get_filename_component(name ${folder} NAME)
    # names in Chinese would all become the same identifier: a hash tells them apart
    string(MD5 hash "${name}")
    string(SUBSTRING "${hash}" 0 8 hash)
    string(MAKE_C_IDENTIFIER "template_${name}_${hash}" target)
    suite_ooxml(${target} FOLDER ${folder} OUTPUT ${SUITE_TOOLS_DIR}/${name})
    add_dependencies(report_templates ${target})
  endif()
endforeach()
