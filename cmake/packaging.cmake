# Installation of the manual pages and the Debian package (`make package`).
include(GNUInstallDirs)

# English pages in man1, Japanese ones (UTF-8) in ja/man1, where man finds
# them under a Japanese locale.
foreach(page morbel quor tessvar)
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
# The project's own address, the same in the changelog (cmake/debian/changelog).
set(CPACK_PACKAGE_CONTACT "Tessvar developers <tessvar@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "program image tools (morbel, tessvar) and VORK library manager (quor)")
# Lines under 80 characters: the package's description shows them as they are.
set(CPACK_PACKAGE_DESCRIPTION
    "morbel converts program images between Intel HEX, Motorola S-records and\n\
raw binary, moves every data byte of a HEX or S-record file by an address\n\
offset and rewrites a file in ascending address order. tessvar builds the\n\
image that goes to the programmer: it merges a bootloader, an application\n\
and other parts, fills gaps, crops to a range, stores a CRC or sum at a\n\
fixed address and writes the record layout the next tool needs; it also\n\
summarises an image and compares two by content. quor lists, appends,\n\
deletes and updates object modules in a VORK assembler library.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Upstream version and the package's revision: not a native package, so its
# changelog is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# electronics, not devel: the tools serve firmware work (images for EPROM and
# flash programmers, libraries of an embedded assembler), the section of
# Debian's flashrom, avrdude, sdcc and gputils.
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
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
# Copyright file, changelog, compressed manual pages and lintian overrides,
# put into the staged files before they are packed.
set(CPACK_TESSVAR_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_TESSVAR_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian/stage.cmake")
# Folders 0755 in the package whatever the umask of the one who builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
