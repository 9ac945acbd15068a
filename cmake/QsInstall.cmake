# What `cmake --install <build> --prefix <dir>` puts in place: the program in
# bin/, its application folder as share/quillstack (where the program looks
# when no Resources folder lies beside its own), and what the desktop needs
# to start it and to open project files with it.
include(GNUInstallDirs)

install(TARGETS quillstack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Of the sample, what a run of the program wrote beside it stays behind.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillstack
        REGEX "/Samples/[^/]+/[^/]+(\\.(htm|html|htb|hhp|hhc|chm)|_alias\\.h|_ids\\.h)$" EXCLUDE)

# The desktop entry names the installed program by its full path, known only
# when installing (--prefix may differ from the configured prefix).
install(CODE "
  set(qs_desktop \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  message(STATUS \"Installing: \${qs_desktop}/quillstack.desktop\")
  file(READ \"${CMAKE_SOURCE_DIR}/desktop/quillstack.desktop.in\" entry)
  string(REPLACE \"@QS_PROGRAM@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillstack\"
         entry \"\${entry}\")
  file(MAKE_DIRECTORY \"\${qs_desktop}\")
  file(WRITE \"\${qs_desktop}/quillstack.desktop\" \"\${entry}\")
")
install(FILES ${CMAKE_SOURCE_DIR}/desktop/quillstack.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size 16 32 64 128)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/icons/quillstack-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quillstack.png)
endforeach()
