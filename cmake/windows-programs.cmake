# The Windows release programs: stripped, with a manifest and version
# information, and marked for the oldest Windows their imports allow.
# Included from the top-level CMakeLists.txt for the Windows build only.
enable_language(RC)

# The newest functions the programs import (GetTickCount64,
# GetFileInformationByHandleEx, GetFinalPathNameByHandleW) came with Vista,
# i.e. Windows 6.0; the linker's default, 5.2, promised Windows XP x64.
set(WINDOWS_MINIMUM_VERSION_FLAGS
    -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
    -Wl,--major-os-version,6,--minor-os-version,0)

set(program_descriptions_morbel "morbel - Intel HEX, S-record and binary converter")
set(program_descriptions_quor "quor - text library manager for object modules")
set(program_descriptions_tessvar "tessvar - builds and inspects program images")

function(add_windows_release_parts program)
  set(manifest ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/program.manifest)
  set(description "${program_descriptions_${program}}")
  set(version_dots "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
  set(version_commas "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/program.rc.in
                 ${CMAKE_BINARY_DIR}/resources/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/resources/${program}.rc)
  # windres reads the manifest itself: a change to it rebuilds the resources.
  set_source_files_properties(${CMAKE_BINARY_DIR}/resources/${program}.rc
                              TARGET_DIRECTORY ${program} PROPERTIES OBJECT_DEPENDS ${manifest})
  target_link_options(${program} PRIVATE ${WINDOWS_MINIMUM_VERSION_FLAGS}
                      $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()

foreach(program morbel quor tessvar)
  if(TARGET ${program})
    add_windows_release_parts(${program})
  endif()
endforeach()
