# What `cmake --install <build> --prefix <dir>` puts in place: the program in
# bin/, its application folder as share/quillstack (where the program looks
# when no Resources folder lies beside its own), what the desktop needs to
# start it and to open project files with it, its manual page and its shell
# completion. Every file is an install() rule, so install_manifest.txt lists
# all that an install wrote.
include(GNUInstallDirs)

install(TARGETS quillstack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Of the sample, what a run of the program wrote beside it stays behind.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillstack
        REGEX "/Samples/[^/]+/[^/]+(\\.(htm|html|htb|hhp|hhc|chm)|_alias\\.h|_ids\\.h)$" EXCLUDE)

set(qs_desktop ${CMAKE_SOURCE_DIR}/desktop)
install(FILES ${qs_desktop}/quillstack.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${qs_desktop}/org.example.quillstack.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${qs_desktop}/quillstack.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
foreach(size 16 32 48 64 128 256)
  install(FILES ${qs_desktop}/icons/quillstack-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quillstack.png)
endforeach()
install(FILES ${qs_desktop}/icons/quillstack.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${qs_desktop}/bash-completion/quillstack
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_SOURCE_DIR}/docs/quillstack.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
