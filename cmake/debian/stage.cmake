# Run by CPack on the staged files of the Debian package, before they are
# packed (CPACK_PRE_BUILD_SCRIPTS): turns the files `make install` puts in place
# into the layout Debian policy asks of a package.
#   - /usr/share/doc/tessvar/copyright in the machine-readable format, made
#     from LICENSE (a separate LICENSE there would be a second copy) and
#     copyright-static (the licences of what the static programs hold);
#   - /usr/share/doc/tessvar/changelog.Debian.gz;
#   - manual pages compressed;
#   - programs without the .comment and .note sections, as dh_strip leaves
#     them (CPACK_STRIP_FILES has stripped their symbols already);
#   - the lintian overrides, each with its reason.
# Everything compressed with gzip -9n, as Debian asks: no name or time in the
# header.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(source ${CPACK_TESSVAR_SOURCE_DIR})
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
set(FILE_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(NOT IS_DIRECTORY ${doc})
  message(FATAL_ERROR "no ${doc} among the staged files")
endif()

function(gzip_file from to)
  execute_process(COMMAND gzip -9n -c ${from} OUTPUT_FILE ${to} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${from}: ${failed}")
  endif()
  file(CHMOD ${to} PERMISSIONS ${FILE_MODE})
endfunction()

# The changelog's first entry must be this package's version.
file(STRINGS ${source}/cmake/debian/changelog first_line LIMIT_COUNT 1)
set(version "${CPACK_DEBIAN_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
if(NOT first_line MATCHES "^${CPACK_PACKAGE_NAME} \\(${version}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins with \"${first_line}\", "
                      "not with version ${version}")
endif()
gzip_file(${source}/cmake/debian/changelog ${doc}/changelog.Debian.gz)

# copyright: the header paragraphs, then the licence text from LICENSE
# (from "Permission" on), each line indented, an empty line as " .".
set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_DEBIAN_PACKAGE_MAINTAINER}

Files: *
Copyright: 2026 the Tessvar developers
License: Expat
Comment: The MIT licence (Debian's short name for it is Expat), as in LICENSE.

License: Expat
")
file(READ ${source}/LICENSE license_text)
string(REGEX REPLACE "^.*\n(Permission )" "\\1" body "${license_text}")
string(REGEX REPLACE "\n+$" "" body "${body}")
string(REPLACE "\n\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body " ${body}")
# What the static programs hold of glibc and of GCC's runtime libraries: its
# Files paragraph after ours, its License paragraphs after Expat's.
file(READ ${source}/cmake/debian/copyright-static static_parts)
string(FIND "${static_parts}" "\n\nLicense: " licences_at)
string(SUBSTRING "${static_parts}" 0 ${licences_at} static_files)
string(SUBSTRING "${static_parts}" ${licences_at} -1 static_licences)
string(REPLACE "\n\nLicense: Expat\n" "\n\n${static_files}\n\nLicense: Expat\n" text "${text}")
file(WRITE ${doc}/copyright "${text}${body}${static_licences}")
file(CHMOD ${doc}/copyright PERMISSIONS ${FILE_MODE})
file(REMOVE ${doc}/LICENSE)

file(GLOB_RECURSE pages ${root}/share/man/*.1)
foreach(page ${pages})
  gzip_file(${page} ${page}.gz)
  file(REMOVE ${page})
endforeach()

file(GLOB programs ${root}/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_TESSVAR_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip ${program}: ${failed}")
  endif()
endforeach()

set(overrides ${root}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(CHMOD ${root}/share/lintian ${overrides} PERMISSIONS ${FILE_MODE} OWNER_EXECUTE GROUP_EXECUTE
                                                              WORLD_EXECUTE)
file(READ ${source}/cmake/debian/lintian-overrides override_text)  # (no COPY_FILE before 3.21)
file(WRITE ${overrides}/${CPACK_PACKAGE_NAME} "${override_text}")
file(CHMOD ${overrides}/${CPACK_PACKAGE_NAME} PERMISSIONS ${FILE_MODE})
