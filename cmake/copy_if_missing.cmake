# cmake -DSRC=<file> -DDST=<file> -P copy_if_missing.cmake: copies only when DST does not exist yet,
# so a user's own file beside the program survives every rebuild.
if(NOT EXISTS "${DST}")
  configure_file("${SRC}" "${DST}" COPYONLY)
endif()
