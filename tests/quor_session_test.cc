// quor from outside: a working session on one library, from its first
// module to a listing after an update and a delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;

// Takes one library through four runs of quor: three appends, a listing, an update with a delete,
// and a second listing. Each run works on the library the one before it left, so the steps cannot
// be reordered, and an early failure shows again in later ones. The listings check what quor reads
// back, and the last checks compare the stored bytes and the folder.
TEST(QuorSession, BuildListUpdateDeleteList) {
  TempDir dir;
  // Object files as the assembler writes them, with CR LF.
  dir.write("startup.obj", crlf(";C startup code\nPC _start 0\nPC _reset 4\n"
                                ":100000000102030405060708090A0B0C0D0E0F1068\n"
                                "EC 18\n:00000001FF\n"));
  // The code extent is 2C from EC, above the record at 0020 and uart_putc at 12; the data extent
  // is 10 from ED.
  dir.write("uart.obj",
            crlf(";C UART driver\nPC uart_init 0\nPC uart_putc 12\nPD uart_buf 0\n"
                 ":10002000000102030405060708090A0B0C0D0E0F\nD\n"
                 ":1000000000000000000000000000000000000000F0\nEC 2C\nED 10\n:00000001FF\n"));
  // Without an EC line the extent comes from timer_wait at E, as the only data record starts at 0.
  dir.write("timer.obj",
            crlf("PC timer_start 0\nPC timer_wait E\n:0E0000000102030405060708090A0B0C0D0E9F\n"
                 ":00000001FF\n"));
  // uart_init comes first here as in uart.obj, which is how the update finds the module to
  // replace. There is no ED line: the record at 0010 after D gives the data extent 10.
  dir.write("uart2.obj", crlf(";C UART driver, ring buffer\nPC uart_init 0\nPC uart_putc 16\n"
                              "PC uart_flush 34\nPD uart_buf 0\nD\n"
                              ":10001000000000000000000000000000000000E0\nEC 3C\n:00000001FF\n"));
  // Hides the shared quor() within this test, so that every step runs in the same folder and names
  // only its arguments.
  auto quor = [&dir](const std::vector<std::string>& args) {
    return run_tool(QUOR_PATH, args, dir.path());
  };

  // The options of one command line are carried out from left to right, each with its own block of
  // output.
  RunResult r = quor({"app.lib", "+startup.obj", "+uart.obj", "+timer.obj"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(
      console("Append function\n > CODE  _start 0\n > CODE  _reset 4\nAppend end\n\n"
              "Append function\n > CODE  uart_init 0\n > CODE  uart_putc 12\n > DATA  uart_buf 0\n"
              "Append end\n\n"
              "Append function\n > CODE  timer_start 0\n > CODE  timer_wait E\nAppend end\n\n"),
      r.out);

  // Extents are padded on the left, so 18 and E end in the same column. The C of the ;C mark is
  // not shown.
  r = quor({"app.lib"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(
      console(
          "LIBRARY NAME [app.lib]\n"
          "\nCODE  18    DATA   0\n ; startup code\n > CODE  _start 0\n > CODE  _reset 4\n"
          "\nCODE  2C    DATA  10\n ; UART driver\n > CODE  uart_init 0\n > CODE  uart_putc 12\n"
          " > DATA  uart_buf 0\n"
          "\nCODE   E    DATA   0\n > CODE  timer_start 0\n > CODE  timer_wait E\n"),
      r.out);

  // The update puts the new UART module behind the timer module; the delete then takes the timer
  // module out, which leaves startup and UART in that order.
  r = quor({"app.lib", "-+uart2.obj", "-timer_wait"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(
      console(
          "Delete function\n > CODE  uart_init 0\n > CODE  uart_putc 12\n > DATA  uart_buf 0\n"
          "Delete end\n\n"
          "Append function\n > CODE  uart_init 0\n > CODE  uart_putc 16\n > CODE  uart_flush 34\n"
          " > DATA  uart_buf 0\nAppend end\n\n"
          "Delete function\n > CODE  timer_start 0\n > CODE  timer_wait E\nDelete end\n\n"),
      r.out);

  r = quor({"app.lib"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(
      console("LIBRARY NAME [app.lib]\n"
              "\nCODE  18    DATA   0\n ; startup code\n > CODE  _start 0\n > CODE  _reset 4\n"
              "\nCODE  3C    DATA  10\n ; UART driver, ring buffer\n > CODE  uart_init 0\n"
              " > CODE  uart_putc 16\n > CODE  uart_flush 34\n > DATA  uart_buf 0\n"),
      r.out);
  // The objects had CR LF already, and the library must not double the CR.
  EXPECT_EQ(
      crlf("S\nC 18\nD 0\n;C startup code\nPC _start 0\nPC _reset 4\n"
           ":100000000102030405060708090A0B0C0D0E0F1068\nE\n"
           "S\nC 3C\nD 10\n;C UART driver, ring buffer\nPC uart_init 0\nPC uart_putc 16\n"
           "PC uart_flush 34\nPD uart_buf 0\nD\n:10001000000000000000000000000000000000E0\nE\n"),
      dir.read("app.lib"));
  // The object files remain, and no working file is left beside them.
  EXPECT_EQ(
      (std::vector<std::string>{"app.lib", "startup.obj", "timer.obj", "uart.obj", "uart2.obj"}),
      dir.list());
}

}  // namespace
