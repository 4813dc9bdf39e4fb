# cmake -DSRC=<file> -DDST=<file.gz> -P gzip_file.cmake: compresses without name or time stamp, so the
# same source always gives the same bytes.
execute_process(COMMAND gzip -9 -n -c "${SRC}" OUTPUT_FILE "${DST}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${DST}")
  message(FATAL_ERROR "gzip failed on ${SRC}: ${result}")
endif()
