# Rebound's Excel templates in the Tools folder, packed from the unpacked
# folders under excel/ (written by excel/make_templates.py).
foreach(pair "report1=报表" "report2=报表2" "report2-1=报表2-1" "report3=报表3" "report4=报表4")
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 folder)
  list(GET parts 1 name)
  suite_ooxml(excel_template_${folder}
    FOLDER ${CMAKE_CURRENT_LIST_DIR}/excel/${folder}
    OUTPUT ${SUITE_TOOLS_DIR}/${name}.xltx)
endforeach()
