// The Intel HEX writer: bytes with absolute addresses in, records out.
//
// Runs of consecutive addresses become data records of up to 16 bytes that
// never cross a 64 KiB boundary; every change of window is announced with an
// extended address record (type 02 below 1 MiB, type 04 from 1 MiB up, and
// segment 0 when the data drop below the window). Bytes may come in any
// order. One process writes one output, so channel state lives for the run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/out_file.h"

// Adds one byte at address on channel (0 to 2).
void ihex_put_byte(int channel, uint32_t address, uint8_t value, platform::OutFile& out);
// Adds n bytes at consecutive addresses from address; the same records as
// n calls of ihex_put_byte, made faster for long runs.
void ihex_put_bytes(int channel, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out);
// Writes the pending record, if any.
void ihex_flush(int channel, platform::OutFile& out);
// Writes the end-of-file record; does not flush.
void ihex_write_end(platform::OutFile& out);
// Returns every channel to its state at program start (for tests).
void ihex_writer_reset();
