# The manual built into the program; where an installed Sestavan puts its files (the standard places of a Debian system, under
# CMAKE_INSTALL_PREFIX), and the Debian package CPack builds from them.
set(CMAKE_INSTALL_DOCDIR share/doc/sestavan)
include(GNUInstallDirs)
set(SESTAVAN_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS sestavan-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(SESTAVAN_GUI)
  install(TARGETS sestavan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The icon in the theme's sizes, drawn by the program's own painter, and as SVG.
  add_executable(make_icons ${SESTAVAN_PACKAGING}/make_icons.cpp)
  target_link_libraries(make_icons PRIVATE sestavan_gui)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/256x256/apps/org.sestavan.Sestavan.png
                     COMMAND make_icons ${CMAKE_BINARY_DIR}/icons
                     DEPENDS make_icons
                     COMMENT "Drawing the program's icon")
  add_custom_target(program_icons ALL DEPENDS ${CMAKE_BINARY_DIR}/icons/256x256/apps/org.sestavan.Sestavan.png)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${SESTAVAN_PACKAGING}/org.sestavan.Sestavan.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${SESTAVAN_PACKAGING}/org.sestavan.Sestavan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${SESTAVAN_PACKAGING}/org.sestavan.Sestavan.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${SESTAVAN_PACKAGING}/sestavan-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME sestavan.xml)
  install(FILES ${SESTAVAN_PACKAGING}/man/sestavan.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${SESTAVAN_PACKAGING}/man/sestavan-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SESTAVAN_PACKAGING}/sestavan-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME sestavan-cli)
# The example school, to open from the start page or to try the batch front end on.
install(FILES ${CMAKE_SOURCE_DIR}/examples/instituto.DAT ${CMAKE_SOURCE_DIR}/examples/instituto.CFG
              ${CMAKE_SOURCE_DIR}/examples/musica.DAT ${CMAKE_SOURCE_DIR}/examples/musica.CFG
        DESTINATION ${CMAKE_INSTALL_DATADIR}/sestavan/ejemplos)
# The manual as web pages, to read without the program (its pictures one folder up, as in docs/).
file(GLOB SESTAVAN_MANUAL_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/manual/*.html)
file(GLOB SESTAVAN_MANUAL_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.png)
install(FILES ${SESTAVAN_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/manual)
install(FILES ${SESTAVAN_MANUAL_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(SESTAVAN_GUI)
  # The same pages and pictures inside the program, for its help window: qrc:/ayuda/manual/*.html and
  # qrc:/ayuda/*.png (in the shell, which owns the help window).
  qt_add_resources(sestavan_${SESTAVAN_UI_SHELL}_ui manual PREFIX /ayuda BASE ${CMAKE_SOURCE_DIR}/docs
                   FILES ${SESTAVAN_MANUAL_PAGES} ${SESTAVAN_MANUAL_PICTURES})
endif()

# The package holds what the build made; the test programs need not be built for it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sestavan)
set(CPACK_PACKAGE_VENDOR "Sestavan")
set(CPACK_PACKAGE_CONTACT "Sestavan <sestavan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "generador de horarios para centros escolares")
# CPack puts the summary above as the synopsis and indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Sestavan hace el horario de un centro a partir de sus asignaturas, profesores,
grupos y aulas, deja corregirlo a mano comprobando antes cada cambio, lo imprime
e intercambia tablas dBASE con el programa de gestion del centro. Incluye
sestavan-cli, para trabajar sin ventanas.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The library packages come from the programs' own links (dpkg-shlibdeps); the translations of Qt's
# dialogs are recommended by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
