# What `cmake --install` puts where, and the Debian package CPack builds from it.
# The programs go to the bin folder; the player's companions (the error dialog program, the
# video module and the line file) to a private folder (VESK_INSTALL_COMPANIONDIR) that the
# player finds relative to its own (platform/install); the desktop entry, AppStream data, icons and manual pages to the data
# folder. Any prefix works, DESTDIR is honoured.
set(vesk_companion_dir ${VESK_INSTALL_COMPANIONDIR})
set(vesk_packaging ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS vesk typebind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vesk-errordialog RUNTIME DESTINATION ${vesk_companion_dir})
install(TARGETS vesk-video LIBRARY DESTINATION ${vesk_companion_dir})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/vesk.lines DESTINATION ${vesk_companion_dir})

install(FILES ${vesk_packaging}/vesk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${vesk_packaging}/com.example.vesk.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${vesk_packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${vesk_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages and the change log are installed compressed, as man reads them and Debian
# wants them.
find_program(VESK_GZIP gzip REQUIRED)
function(vesk_compressed source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${VESK_GZIP} -9 -n -c ${source} > ${output}
        DEPENDS ${source})
endfunction()
set(vesk_man_pages)
foreach(page vesk.1 typebind.1)
    vesk_compressed(${vesk_packaging}/man/${page} ${CMAKE_BINARY_DIR}/${page}.gz)
    list(APPEND vesk_man_pages ${CMAKE_BINARY_DIR}/${page}.gz)
endforeach()
vesk_compressed(${vesk_packaging}/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(vesk_man_pages ALL DEPENDS ${vesk_man_pages} ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${vesk_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cpack -G DEB` in the build folder (scripts/package.sh): the package's dependencies come
# from the libraries the programs link (dpkg-shlibdeps); what is only loaded at run time is
# named here.
set(CPACK_PACKAGE_NAME vesk)
set(CPACK_PACKAGE_VENDOR "The Vesk developers")
set(CPACK_PACKAGE_CONTACT "The Vesk developers <developers@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.example.com/vesk/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skinned media player for audio, tracker music and video")
set(CPACK_PACKAGE_DESCRIPTION
    "Vesk plays WAV, MP1/2/3, Ogg Vorbis and AIFF files, tracker modules (XM, IT,
S3M, MTM, MOD, UMX, MO3) and AVI video, with a playlist window that saves PLS
and opens PLS, M3U and whole folders. Everything on screen is drawn from its
own compiled-in skin. typebind makes the desktop open media files with Vesk.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# GStreamer's demuxers, decoders and sinks for the video window; the skin's fonts; the
# libraries loaded when first needed, which shlibdeps cannot see: SDL (the sound output wherever
# PulseAudio is not), libopenmpt (modules) and libsoxr (rate conversion).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-wine, fonts-liberation2, libsdl2-2.0-0, libopenmpt0, libsoxr0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-libav, desktop-file-utils, shared-mime-info")
include(CPack)
