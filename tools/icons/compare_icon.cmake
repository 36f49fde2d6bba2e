# Makes the icon afresh and compares it byte for byte with the committed one.
execute_process(COMMAND ${GENERATOR} --ico ${FRESH} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quorvel-icons failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${FRESH}
  RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what the generator makes; remake it with\n"
    "  quorvel-icons --ico windows/quorvel.ico")
endif()
