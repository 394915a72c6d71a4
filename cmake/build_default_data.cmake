# Builds the default data set into OUT with GLENTOOL from SOURCE, and writes
# OUT.ok only once the build succeeded: the tests copy nothing without it.
file(REMOVE_RECURSE ${OUT})
file(REMOVE ${OUT}.ok)
execute_process(COMMAND ${GLENTOOL} data build ${OUT} ${SOURCE}
  RESULT_VARIABLE _result OUTPUT_QUIET)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "glentool data build failed (${_result})")
endif()
file(TOUCH ${OUT}.ok)
