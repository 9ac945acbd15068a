# Assembles the application folder: resources/ copied to DST, except
# resources/archive/, whose files become the resource archive quillstack.bin,
# the application's help book resources/helpbook/, which becomes the book
# quillstack.htb, and the catalog source resources/catalog/, which
# tools/make_tagdb compiles.
# Run with -DSRC=<resources> -DDST=<build>/Resources -DSTAMP=<file>.
file(REMOVE_RECURSE ${DST})
file(MAKE_DIRECTORY ${DST})
file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(archive|catalog|helpbook)$")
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
if(IS_DIRECTORY ${SRC}/helpbook)
  file(GLOB_RECURSE pages RELATIVE ${SRC}/helpbook ${SRC}/helpbook/*)
  list(SORT pages)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${DST}/quillstack.htb --format=zip -- ${pages}
                  WORKING_DIRECTORY ${SRC}/helpbook RESULT_VARIABLE result)
  if(result)
    message(FATAL_ERROR "could not make the help book: ${result}")
  endif()
endif()
file(TOUCH ${STAMP})
