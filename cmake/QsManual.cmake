# Makes the application's help book: the manual project (a Quillstack help
# project) is copied to a work folder, and the built program generates its
# wxHTML help book there without a window; the book becomes BOOK. A failed
# run fails the build with what the program said.
# Run with -DSRC=<manual project folder> -DWORK=<work folder>
#          -DPROGRAM=<quillstack> -DPROJECT=<project file name> -DBOOK=<book>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
file(COPY ${SRC}/ DESTINATION ${WORK}/project)

get_filename_component(name ${PROJECT} NAME_WE)
# No display and a home of its own: the run reads no one's settings and
# opens no window, wherever the build runs.
# The book's entries carry QS_EPOCH, the same in every build.
include(${CMAKE_CURRENT_LIST_DIR}/QsEpoch.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=QUILLSTACKDIR HOME=${WORK}/home
                        SOURCE_DATE_EPOCH=${QS_EPOCH} TZ=UTC
                        XDG_CONFIG_HOME=${WORK}/home/config XDG_DATA_HOME=${WORK}/home/data
                        ${PROGRAM} -w ${WORK}/project/${PROJECT}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(made ${WORK}/project/${name}.htb)
if(NOT result STREQUAL "0" OR NOT EXISTS ${made})
  message(FATAL_ERROR "the help book could not be generated from ${SRC}/${PROJECT} "
                      "(exit status ${result}):\n${output}")
endif()
if(output)
  # Warnings of a run that worked still belong in the build's log.
  message(WARNING "generating the help book: ${output}")
endif()
file(COPY_FILE ${made} ${BOOK})
