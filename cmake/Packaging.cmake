# What an installed copy needs beyond the two programs (manual pages, shell completion, desktop
# metadata, documentation and examples), and the Debian package that carries it all:
#   cmake --build build && (cd build && cpack -G DEB)   (tools/package.sh does both)

set(VANTIX_PACKAGE_NAME vantix-decoder)
set(VANTIX_MAINTAINER "The VANTIX telemetry team <telemetry@vantix.example.org>")
set(VANTIX_METAINFO_ID org.example.vantix.decoder)
# Where Debian puts a package's documentation: named after the package, not the CMake project.
set(VANTIX_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${VANTIX_PACKAGE_NAME})
set(VANTIX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VANTIX_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)

# The changelog's newest entry must be this version, or the package would describe another one.
file(STRINGS ${VANTIX_PACKAGING_DIR}/changelog VANTIX_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT VANTIX_CHANGELOG_HEAD MATCHES "^${VANTIX_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its first entry is not version ${PROJECT_VERSION} "
                      "(it reads \"${VANTIX_CHANGELOG_HEAD}\"); add an entry for this release")
endif()

# Manual pages and the changelog are installed gzipped, as man and Debian expect; "-n" leaves the
# time stamp out so that the same sources give the same package.
set(VANTIX_GZIPPED)
function(vantix_gzip source gzipped)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND gzip -9 -n -c ${source} > ${gzipped}
    DEPENDS ${source}
    COMMENT "Compressing ${gzipped}"
    VERBATIM)
  set(VANTIX_GZIPPED ${VANTIX_GZIPPED} ${gzipped} PARENT_SCOPE)
endfunction()

set(VANTIX_MAN_PAGES vantix-tlm.1)
if(TARGET vantix-decoder)
  list(APPEND VANTIX_MAN_PAGES vantix-decoder.1)
endif()
foreach(page IN LISTS VANTIX_MAN_PAGES)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.in ${VANTIX_GENERATED_DIR}/${page} @ONLY)
  vantix_gzip(${VANTIX_GENERATED_DIR}/${page} ${VANTIX_GENERATED_DIR}/${page}.gz)
  install(FILES ${VANTIX_GENERATED_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
vantix_gzip(${VANTIX_PACKAGING_DIR}/changelog ${VANTIX_GENERATED_DIR}/changelog.gz)
add_custom_target(vantix_packaging_files ALL DEPENDS ${VANTIX_GZIPPED})

install(FILES ${VANTIX_PACKAGING_DIR}/vantix-tlm.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vantix-tlm)
install(FILES ${VANTIX_PACKAGING_DIR}/copyright ${VANTIX_GENERATED_DIR}/changelog.gz
        DESTINATION ${VANTIX_DOCDIR})
# Every example; the report and tables that the tools write beside the example log are not.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${VANTIX_DOCDIR}/examples
        PATTERN "*.tlm" EXCLUDE
        PATTERN "sample-beacon.csv" EXCLUDE)

if(TARGET vantix-decoder)
  configure_file(${VANTIX_PACKAGING_DIR}/${VANTIX_METAINFO_ID}.metainfo.xml.in
                 ${VANTIX_GENERATED_DIR}/${VANTIX_METAINFO_ID}.metainfo.xml @ONLY)
  install(FILES ${VANTIX_GENERATED_DIR}/${VANTIX_METAINFO_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

# The Debian package: both programs and everything above, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VANTIX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The VANTIX telemetry team")
set(CPACK_PACKAGE_CONTACT ${VANTIX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decoder for the VANTIX satellite's telemetry beacon")
# Lines of at most 79 characters, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Decodes the telemetry beacon of the VANTIX small satellite from the\n"
    "received-frames logs that radio amateurs record, or from frame lines pasted\n"
    "into its window: the bus time, the data page and 29 calibrated telemetry\n"
    "channels. The window shows one frame at a time, charts any channel over all\n"
    "frames, writes a readable report beside the log and saves a picture of\n"
    "itself. The command-line tool vantix-tlm turns logs of any size into CSV\n"
    "tables and reports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTIX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The libraries the programs link are found by dpkg-shlibdeps; Qt loads the SVG support for the
# window's icon as a plug-in, which no link line shows. The archive's SQLite is named as well, so
# the dependency stands even where dpkg-shlibdeps is not at hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libsqlite3-0")
# The Info window's font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
