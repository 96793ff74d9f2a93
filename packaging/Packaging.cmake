# The Debian package, built by CPack's DEB generator from the install rules (scripts/package).
# Installed under /usr; the shared-library part of Depends is computed by dpkg-shlibdeps.

# Files Debian expects of every package.
set(FIELDTIDY_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/fieldtidy)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${CMAKE_CURRENT_LIST_DIR}/changelog
          ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(package-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${FIELDTIDY_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fieldtidy)
set(CPACK_PACKAGE_VENDOR Larkspan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Larkspan <support@larkspan.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clean the text of one field of a database table")
set(CPACK_PACKAGE_DESCRIPTION
    "Fieldtidy cleans the text held in one column of one database table: it removes
or replaces spaces, tabs, line breaks, letters, digits, chosen characters, or
the text before or after a mark or a position, in every record of the field.
It writes a record only when the database still holds exactly the value read,
all changes in one transaction.

The package holds the desktop application fieldtidy and the headless runner
fieldtidy-clean. They connect to SQLite files, PostgreSQL servers, and Oracle
through unixODBC and Oracle's own ODBC driver.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_PACKAGE_NAME fieldtidy)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # fieldtidy_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Larkspan <support@larkspan.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://larkspan.example/fieldtidy")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time as plugins or by name, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, libqt6sql6-odbc, unixodbc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
