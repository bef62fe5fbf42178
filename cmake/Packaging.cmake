# The release packages, made by CPack from the install rules (scripts/package.sh makes both):
#   Linux build:   kolorwart_<version>_amd64.deb   cpack --config build/linux/CPackConfig.cmake
#   Windows build: Kolorwart-<version>-win64.zip   cpack --config build/windows/CPackConfig.cmake
# CPack rather than a debian/ folder: the package is made from the same configured build and
# the same install rules as the Windows zip, with no second build description to keep in step.

# Where the project lives; the AppStream screenshot is published there. Placeholders until the
# project has a public home.
set(KOLORWART_HOMEPAGE "https://kolorwart.example.org" CACHE STRING "The project's web page")
set(KOLORWART_APPSTREAM_ID "org.example.kolorwart" CACHE STRING "AppStream component id")
set(KOLORWART_MAINTAINER "Kolorwart authors <kolorwart@example.org>")

# Every file that names the version must name the project's version (from resources/Version.h).
function(kolorwart_check_version file regex)
  file(STRINGS ${file} lines REGEX "${regex}" LIMIT_COUNT 1)
  string(REGEX MATCH "${regex}" _ "${lines}")
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} names version '${CMAKE_MATCH_1}', the project is "
                        "${PROJECT_VERSION} (resources/Version.h)")
  endif()
endfunction()
set(KOLORWART_CHANGELOG ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
set(KOLORWART_MANPAGE ${PROJECT_SOURCE_DIR}/resources/kolorwart.1)
set(KOLORWART_METAINFO ${PROJECT_SOURCE_DIR}/resources/kolorwart.metainfo.xml.in)
kolorwart_check_version(${KOLORWART_CHANGELOG} "^kolorwart \\(([^)]*)\\)")
kolorwart_check_version(${KOLORWART_MANPAGE} "^\\.TH .*\"Kolorwart ([^\"]*)\"")
kolorwart_check_version(${KOLORWART_METAINFO} "<release version=\"([^\"]*)\"")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KOLORWART_CHANGELOG}
                                                                ${KOLORWART_MANPAGE})

set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kolorwart authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clicks a spot on the screen whenever it shows a chosen colour")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(KOLORWART_BACKEND STREQUAL "qt")
  include(GNUInstallDirs)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)
  file(MAKE_DIRECTORY ${generated})
  # Debian wants manual pages and changelogs compressed at the highest level, without a time.
  foreach(pair "${KOLORWART_MANPAGE}=kolorwart.1.gz" "${KOLORWART_CHANGELOG}=changelog.gz")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 input)
    list(GET pair 1 output)
    add_custom_command(OUTPUT ${generated}/${output}
      COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${input} ${generated}/${output}
      DEPENDS ${input} VERBATIM)
    list(APPEND KOLORWART_COMPRESSED ${generated}/${output})
  endforeach()
  add_custom_target(package_files ALL DEPENDS ${KOLORWART_COMPRESSED})
  configure_file(${KOLORWART_METAINFO}
                 ${generated}/${KOLORWART_APPSTREAM_ID}.metainfo.xml @ONLY)

  install(TARGETS kolorwart)
  install(FILES resources/kolorwart.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(side 16 32 48 256)
    install(FILES resources/icons/${side}/kolorwart.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
  endforeach()
  install(FILES ${generated}/${KOLORWART_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${generated}/kolorwart.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES resources/debian/copyright ${generated}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kolorwart)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME kolorwart)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOLORWART_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KOLORWART_HOMEPAGE}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_PACKAGE_DESCRIPTION
      "Kolorwart watches one pixel of the screen. Rest the mouse on a button of
some other program and press Enter: it takes the point and the colour of the
pixel under the pointer. Set a period in seconds and press Start: every period
it reads that pixel and, when it still has the captured colour, clicks it once
with the left button.")
  # The libraries come from dpkg-shlibdeps. Qt loads its platform plugin at run time, so no
  # library names it: the X11 one comes with libqt6gui6, the Wayland one with qt6-wayland, which
  # only Wayland sessions need. (qt6-qpa-plugins holds only the VNC and touch plugins, which
  # Kolorwart never uses.) The windows are laid out for the widths of Liberation Sans.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
elseif(KOLORWART_BACKEND STREQUAL "win32")
  # One folder in the zip: the program, a short README and the licence, as Windows text files.
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)
  configure_file(resources/windows/README.txt.in ${generated}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${generated}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS kolorwart RUNTIME DESTINATION .)
  install(FILES ${generated}/README.txt ${generated}/LICENSE.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME Kolorwart)
  set(CPACK_SYSTEM_NAME win64)
endif()

include(CPack)
