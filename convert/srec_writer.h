// The Motorola S-record writer: bytes with absolute addresses in, records out.
//
// Runs of consecutive addresses become data records of up to 16 bytes that
// never cross a 64 KiB boundary. Records start as S1; once the data leave
// the first 64 KiB window they are S2 (windows below 16 MiB) or S3, and they
// never go back to S1. Every record carries its full address; the end is
// always S9 with address 0. Bytes may come in any order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/out_file.h"

// Adds one byte at address on channel (0 to 2). Always 0.
int srec_put_byte(int channel, uint32_t address, uint8_t value, platform::OutFile& out);
// Adds n bytes at consecutive addresses; the same records as n calls of
// srec_put_byte, made faster for long runs.
void srec_put_bytes(int channel, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out);
// Writes the pending record, if any.
void srec_flush(int channel, platform::OutFile& out);
// Writes the termination record "S9030000FC"; does not flush.
void srec_write_end(platform::OutFile& out);
// Returns every channel to its state at program start (for tests).
void srec_writer_reset();
