# Install rules and the Debian package: the program, its icons, desktop entry, metainfo,
# application icon and translations, all below relative destinations of the prefix.

set(KORVO_HOMEPAGE_URL "https://lumeth.org/korvo" CACHE STRING
    "Home page; the metainfo's screenshots are found below it, in docs/")

install(TARGETS korvo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/pics/korvo/icons DESTINATION ${KORVO_DATA_DIR}/pics/korvo)
install(FILES ${KORVO_QM_FILES} DESTINATION ${KORVO_DATA_DIR}/translations)
install(FILES ${CMAKE_SOURCE_DIR}/data/${KORVO_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(${CMAKE_SOURCE_DIR}/data/${KORVO_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/data/${KORVO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${KORVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry names the installed program and data folder by absolute path, so it is
# written at install time: the prefix may be given then (cmake --install --prefix) and
# differ from the configured one. Each prefix gets a file of its own, so that installs into
# different prefixes at the same time do not overwrite each other's entry.
install(CODE "
  get_filename_component(korvo_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  set(KORVO_APP_ID ${KORVO_APP_ID})
  set(KORVO_EXEC \"\${korvo_prefix}/${CMAKE_INSTALL_BINDIR}/korvo\")
  set(KORVO_DATA_PATH \"\${korvo_prefix}/${KORVO_DATA_DIR}\")
  string(MD5 korvo_key \"\$ENV{DESTDIR}\${korvo_prefix}\")
  set(korvo_entry \"${CMAKE_BINARY_DIR}/data/\${korvo_key}/${KORVO_APP_ID}.desktop\")
  configure_file(\"${CMAKE_SOURCE_DIR}/data/${KORVO_APP_ID}.desktop.in\" \"\${korvo_entry}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE FILES \"\${korvo_entry}\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvo)
set(CPACK_PACKAGE_VENDOR Lumeth)
set(CPACK_PACKAGE_CONTACT "Lumeth <korvo@lumeth.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Remote control for an MPD music server")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install runs with the package's own prefix and a staging DESTDIR, so that the desktop
# entry names /usr and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KORVO_HOMEPAGE_URL})
# The long description, below the summary line; an empty line separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "korvo controls an MPD (Music Player Daemon) server over the network: it shows
the current song, its progress, the play state and the server's playlist, steps,
stops, plays and pauses, and browses the collection by artist, album and title.

It was designed for touch-screen phones and runs on small touch screens and desktops.")
# The libraries come from the program itself; the icons are SVG files, read by the Qt SVG
# plugins, which no library dependency names. Qt Multimedia plays the server's stream through
# GStreamer: its base plugins demultiplex and decode Ogg Vorbis and Opus.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libqt6multimedia6, gstreamer1.0-plugins-base")
# Qt's own translations give the standard dialog buttons the user's language; phone shells
# are Wayland compositors, where Qt needs its Wayland platform plugin. GStreamer's good
# plugins read HTTP streams, decode MP3 and play through PulseAudio; libav decodes AAC.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-wayland, gstreamer1.0-plugins-good, gstreamer1.0-libav")
include(CPack)
