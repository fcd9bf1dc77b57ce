# GoogleTest for a cross build, whose target system has no installed copy:
# Debian's source package (googletest, in /usr/src/googletest) built with
# the cross compiler, under the names find_package(GTest) gives. The tests
# then run through CMAKE_CROSSCOMPILING_EMULATOR (Wine, set by
# mingw-w64.cmake), which also lists them when ctest starts, not at build
# time.
set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, for a cross build")
if(EXISTS ${GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)  # GoogleTest 1.11 and later name them so themselves
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  set(GTest_FOUND ON)
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
