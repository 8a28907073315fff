// The program's standard output and standard error.
#pragma once

#include <string_view>

namespace host {

// Writes the text to standard output and flushes it.
void write_out(std::string_view text);
// Writes the text to standard error and flushes it.
void write_err(std::string_view text);

// Opens /dev/null on each of standard input, output and error that is closed, so that no file the program
// opens later takes descriptor 0, 1 or 2 (and has the farewell line or a message written into it).
void open_standard_streams();

// Standard output flushed: 0, or the error number of the write that failed (EIO where the system kept none).
// Called after each write, so that the reason is the write's own. A failure is remembered: once a write has
// failed, every later call reports it.
int flush_standard_output();

}  // namespace host
