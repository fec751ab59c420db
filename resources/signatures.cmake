# Sample signature bitmaps for the report footer (Tools/检测.bmp, 计算.bmp,
# 审核.bmp), drawn from the pen strokes in signatures/*.txt.
if(SUITE_WITH_QT)
  add_executable(draw_signature ${CMAKE_CURRENT_LIST_DIR}/signatures/draw_signature.cpp)
  target_link_libraries(draw_signature PRIVATE Qt6::Gui)
  set(signature_bitmaps)
  foreach(word 检测 计算 审核)
    set(out ${SUITE_TOOLS_DIR}/${word}.bmp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              $<TARGET_FILE:draw_signature> ${CMAKE_CURRENT_LIST_DIR}/signatures/${word}.txt ${out}
      DEPENDS draw_signature ${CMAKE_CURRENT_LIST_DIR}/signatures/${word}.txt
      COMMENT "Drawing the signature sample ${word}.bmp")
    list(APPEND signature_bitmaps ${out})
  endforeach()
  add_custom_target(signature_bitmaps ALL DEPENDS ${signature_bitmaps})
endif()
