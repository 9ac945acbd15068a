# Assembles the application folder: resources/ copied to DST, except
# resources/archive/, whose files become the resource archive quillstack.bin,
# and the catalog source resources/catalog/, which tools/make_tagdb compiles.
# Run with -DSRC=<resources> -DDST=<build>/Resources -DSTAMP=<file>.
file(REMOVE_RECURSE ${DST})
file(MAKE_DIRECTORY ${DST})
file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(archive|catalog)$")
    file(COPY ${SRC}/${entry} DESTINATION ${DST})
  endif()
endforeach()
if(IS_DIRECTORY ${SRC}/archive)
  file(GLOB_RECURSE members RELATIVE ${SRC}/archive ${SRC}/archive/*)
  list(SORT members)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${DST}/quillstack.bin --format=zip -- ${members}
                  WORKING_DIRECTORY ${SRC}/archive RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "could not make the resource archive: ${result}")
  endif()
endif()
file(TOUCH ${STAMP})
