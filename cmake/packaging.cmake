# Installation of the manual pages and the Debian package (`make package`).
include(GNUInstallDirs)

# English pages in man1, Japanese ones (UTF-8) in ja/man1, where man finds
# them under a Japanese locale.
foreach(page morbel quor)
  if(EXISTS ${PROJECT_SOURCE_DIR}/docs/${page}.1)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/${page}.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(EXISTS ${PROJECT_SOURCE_DIR}/docs/ja/${page}.1)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/ja/${page}.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/README.ja.md
              ${PROJECT_SOURCE_DIR}/docs/library-format.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME "tessvar")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Tessvar developers")
set(CPACK_PACKAGE_CONTACT "Tessvar developers <tessvar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "program image converter (morbel) and VORK object library manager (quor)")
set(CPACK_PACKAGE_DESCRIPTION
    "morbel converts program images between Intel HEX, Motorola S-records and raw binary,\n\
moves every data byte of a HEX or S-record file by an address offset and rewrites a file\n\
in ascending address order. quor lists, appends, deletes and updates object modules in a\n\
VORK assembler library.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Dependencies come from dpkg-shlibdeps when it is there (libc6, libstdc++6,
# libgcc-s1; none for statically linked Release programs); otherwise they are
# stated.
find_program(DPKG_SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
if(PROGRAMS_LINKED_STATICALLY)
  # Nothing to depend on.
elseif(DPKG_SHLIBDEPS_EXECUTABLE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "binutils, srecord")

include(CPack)
