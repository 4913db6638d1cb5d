# What `cmake --install` puts on a workstation, and the Debian package CPack
# makes from the same rules (`cpack -G DEB` in the build folder): the console
# and its two tools in bin/, the shared libraries (the component stand-in, the
# registry and the scrambler) in a folder of their own under lib/, found
# through a RUNPATH relative to the binaries, a desktop entry, an icon and a
# man page. The scrambler is registered per user with
#   regsvr /n /i:user <prefix>/lib/QuellborneAdmin/libMaskweave.so
include(GNUInstallDirs)

# A folder of their own, the same whatever the prefix, so one command registers the scrambler.
set(QB_INSTALL_LIBDIR lib/QuellborneAdmin)
file(RELATIVE_PATH qb_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${QB_INSTALL_LIBDIR})

set(qb_programs QuellborneAdmin qb-settings regsvr)
set(qb_libraries platform_com platform_registry Maskweave)
foreach(target IN LISTS qb_programs qb_libraries)
  if(NOT TARGET ${target})
    return() # a partial tree (the layout's checks) installs nothing
  endif()
endforeach()
set_target_properties(${qb_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${qb_bin_to_lib}")
set_target_properties(${qb_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${qb_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${qb_libraries} LIBRARY DESTINATION ${QB_INSTALL_LIBDIR})
set(qb_files ${PROJECT_SOURCE_DIR}/app/install)
install(FILES ${qb_files}/QuellborneAdmin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${qb_files}/quellborne-admin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Man pages and the package's documents as Debian has them: compressed, the
# tools' pages links to the console's, which describes them; the copyright and
# a changelog in the package's own doc folder. Made when the build is configured.
set(qb_docs ${CMAKE_BINARY_DIR}/install-docs)
file(MAKE_DIRECTORY ${qb_docs})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${qb_files}/QuellborneAdmin.1 ${qb_files}/changelog.in)
string(TIMESTAMP qb_changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${qb_files}/changelog.in ${qb_docs}/changelog @ONLY)
foreach(doc ${qb_files}/QuellborneAdmin.1 ${qb_docs}/changelog)
  get_filename_component(name ${doc} NAME)
  execute_process(COMMAND gzip -9nc ${doc} OUTPUT_FILE ${qb_docs}/${name}.gz
                  RESULT_VARIABLE qb_gzip_status)
  if(NOT qb_gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${doc}")
  endif()
endforeach()
foreach(tool qb-settings regsvr)
  file(CREATE_LINK QuellborneAdmin.1.gz ${qb_docs}/${tool}.1.gz SYMBOLIC)
endforeach()
install(FILES ${qb_docs}/QuellborneAdmin.1.gz ${qb_docs}/qb-settings.1.gz ${qb_docs}/regsvr.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${qb_files}/copyright ${qb_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quellborne-admin)

# The package: its dependencies are read from the binaries (dpkg-shlibdeps),
# so it names the Debian packages of the Qt and libpq it was built against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellborne-admin)
set(CPACK_PACKAGE_VENDOR "Quellborne Trading")
set(CPACK_PACKAGE_CONTACT "Quellborne Trading platform team <platform@quellborne.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration console of the Quellborne trading platform")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Administrators maintain trader accounts and their settings, supervise trades,\n"
    "orders and positions, run back-office reports, manage servers and sessions\n"
    "and maintain reference data. Includes the Maskweave scrambler of the\n"
    "passwords in its connection strings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 0)
include(CPack)
