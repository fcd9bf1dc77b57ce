# Builds examples/cmake-post-build (README.md's CMake recipe) with the tessvar
# of this build and checks the image it made: the bootloader at the start of
# the 256 KiB range, the application at 0x08004000, 0xFF between them, and
# the CRC-32/MPEG-2 of the rest of the range, little endian, in the last four
# bytes (worked out once for the example's two fixed inputs).
#
#   cmake -DTESSVAR=... -DSOURCE=examples/cmake-post-build -DWORK=... \
#         -DGENERATOR=... -P cmake_post_build.cmake
foreach(var TESSVAR SOURCE WORK GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${out}")
  endif()
endfunction()

function(expect_bytes file offset want what)
  string(LENGTH "${want}" digits)
  math(EXPR length "${digits} / 2")
  file(READ ${file} got OFFSET ${offset} LIMIT ${length} HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${what}: at offset ${offset} the image holds\n${got}\nnot\n${want}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DTESSVAR=${TESSVAR})
run(${CMAKE_COMMAND} --build ${WORK})
if(NOT EXISTS ${WORK}/blinky-flash.hex)
  message(FATAL_ERROR "the build made no blinky-flash.hex")
endif()

# The image as bytes, from its lowest address.
run(${TESSVAR} build -o ${WORK}/flash.bin ${WORK}/blinky-flash.hex)
file(SIZE ${WORK}/flash.bin size)
if(NOT size EQUAL 262144)
  message(FATAL_ERROR "the image is ${size} bytes, not the 256 KiB of its range")
endif()
file(READ ${SOURCE}/boot.bin boot HEX)
expect_bytes(${WORK}/flash.bin 0 "${boot}" "bootloader")
string(REPEAT "ff" 16128 gap)  # 0x08000100 to 0x08003FFF
expect_bytes(${WORK}/flash.bin 256 "${gap}" "fill after the bootloader")
file(STRINGS ${SOURCE}/app.hex records REGEX "^:10")
set(app "")
foreach(record ${records})
  string(SUBSTRING "${record}" 9 32 data)
  string(APPEND app "${data}")
endforeach()
string(TOLOWER "${app}" app)
expect_bytes(${WORK}/flash.bin 16384 "${app}" "application")
string(REPEAT "ff" 245660 tail)  # 0x08004060 to 0x0803FFFB
expect_bytes(${WORK}/flash.bin 16480 "${tail}" "fill after the application")
expect_bytes(${WORK}/flash.bin 262140 "7dbc1380" "CRC-32/MPEG-2 of 08000000-0803FFFB")

message(STATUS "recipe built ${WORK}/blinky-flash.hex")
