# Assembles the application folder: resources/ copied to DST, except
# resources/archive/, whose files become the resource archive quillstack.bin,
# the manual project resources/helpbook/, which the program itself makes into
# the book quillstack.htb afterwards (cmake/QsManual.cmake), and the catalog
# source resources/catalog/, which the catalog compiler TAGDB_TOOL makes into
# tags.db. Of a sample project only its
# sources are taken, never what a run of the program wrote beside them.
# Everything is made in a new folder that then takes DST's place, so the
# application folder is never seen half made (without its catalog, say).
# Run with -DSRC=<resources> -DDST=<build>/Resources -DSTAMP=<file>
#          -DTAGDB_TOOL=<make_tagdb>.
set(NEW ${DST}.new)
set(OLD ${DST}.old)
file(REMOVE_RECURSE ${NEW} ${OLD})
file(MAKE_DIRECTORY ${NEW})

# What generating a sample writes beside its project file (README's batch run).
set(qs_generated_output "^[^/]+/[^/]+(\\.(htm|html|htb|hhp|hhc|chm)|_alias\\.h|_ids\\.h)$")

file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
foreach(entry IN LISTS entries)
  if(entry STREQUAL "Samples")
    file(GLOB_RECURSE members RELATIVE ${SRC}/Samples ${SRC}/Samples/*)
    foreach(member IN LISTS members)
      if(NOT member MATCHES "${qs_generated_output}")
        get_filename_component(folder ${NEW}/Samples/${member} DIRECTORY)
        file(COPY ${SRC}/Samples/${member} DESTINATION ${folder})
      endif()
    endforeach()
  elseif(NOT entry MATCHES "^(archive|catalog|helpbook)$")
    file(COPY ${SRC}/${entry} DESTINATION ${NEW})
  endif()
endforeach()
# Zips every file below SRC/<folder> into NEW/<archive>, names in order. The
# entries carry QS_EPOCH as their time (from copies whose times are set to
# it) and no owner or access times, so the archive's bytes depend on the
# files' contents alone.
include(${CMAKE_CURRENT_LIST_DIR}/QsEpoch.cmake)
function(qs_zip_folder folder archive)
  if(IS_DIRECTORY ${SRC}/${folder})
    set(stage ${NEW}.stage)
    file(REMOVE_RECURSE ${stage})
    file(COPY ${SRC}/${folder}/ DESTINATION ${stage})
    file(GLOB_RECURSE members RELATIVE ${stage} ${stage}/*)
    list(SORT members)
    execute_process(COMMAND touch -h -d @${QS_EPOCH} ${members}
                    WORKING_DIRECTORY ${stage} RESULT_VARIABLE touched)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                            zip -X -D -q ${NEW}/${archive} ${members}
                    WORKING_DIRECTORY ${stage} RESULT_VARIABLE result)
    file(REMOVE_RECURSE ${stage})
    if(touched OR result)
      message(FATAL_ERROR "could not make ${archive}: ${touched} ${result}")
    endif()
  endif()
endfunction()
qs_zip_folder(archive quillstack.bin)
# The toolbar elements' pictures must be in the archive's folder. Without
# its catalog the folder never takes DST's place.
if(EXISTS ${SRC}/catalog/tags.txt)
  if("${TAGDB_TOOL}" STREQUAL "")
    message(FATAL_ERROR "no catalog compiler given (-DTAGDB_TOOL)")
  endif()
  execute_process(COMMAND "${TAGDB_TOOL}" ${SRC}/catalog/tags.txt ${NEW}/tags.db ${SRC}/archive
                  RESULT_VARIABLE result)
  if(NOT result STREQUAL "0" OR NOT EXISTS ${NEW}/tags.db)
    message(FATAL_ERROR "could not compile the element catalog: ${result}")
  endif()
endif()

if(EXISTS ${DST})
  file(RENAME ${DST} ${OLD})
endif()
file(RENAME ${NEW} ${DST})
file(REMOVE_RECURSE ${OLD})
file(TOUCH ${STAMP})
