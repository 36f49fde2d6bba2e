# Runs the generator (GENERATOR) with --png-dir DIR --png-sizes SIZES and checks what it wrote
# with ImageMagick's reader (IDENTIFY): each DIR/NxN/apps/quorvel.png is a PNG of N x N pixels,
# and nothing else is there.
file(REMOVE_RECURSE "${DIR}")
execute_process(COMMAND ${GENERATOR} --png-dir ${DIR} --png-sizes ${SIZES}
  RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit status ${result}, not 0\nstderr: ${err}")
endif()
string(REPLACE "," ";" sizes "${SIZES}")
set(expected_files "")
foreach(size IN LISTS sizes)
  set(file ${size}x${size}/apps/quorvel.png)
  list(APPEND expected_files ${file})
  if(NOT EXISTS ${DIR}/${file})
    message(FATAL_ERROR "no ${file}")
  endif()
  # -regard-warnings: a damaged file is an error, not a warning.
  execute_process(COMMAND ${IDENTIFY} -regard-warnings -format "%m %w %h" ${DIR}/${file}
    RESULT_VARIABLE result OUTPUT_VARIABLE described ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT described STREQUAL "PNG ${size} ${size}")
    message(FATAL_ERROR "${file} is '${described}', not 'PNG ${size} ${size}' ${err}")
  endif()
endforeach()
file(GLOB_RECURSE written RELATIVE ${DIR} ${DIR}/*)
list(SORT written)
list(SORT expected_files)
if(NOT written STREQUAL expected_files)
  message(FATAL_ERROR "wrote ${written}, not ${expected_files}")
endif()
