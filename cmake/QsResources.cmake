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
# Zips every file below SRC/<folder> into DST/<archive>, names in order.
function(qs_zip_folder folder archive)
  if(IS_DIRECTORY ${SRC}/${folder})
    file(GLOB_RECURSE members RELATIVE ${SRC}/${folder} ${SRC}/${folder}/*)
    list(SORT members)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${DST}/${archive} --format=zip -- ${members}
                    WORKING_DIRECTORY ${SRC}/${folder} RESULT_VARIABLE result)
    if(result)
      message(FATAL_ERROR "could not make ${archive}: ${result}")
    endif()
  endif()
endfunction()
qs_zip_folder(archive quillstack.bin)
qs_zip_folder(helpbook quillstack.htb)
file(TOUCH ${STAMP})
