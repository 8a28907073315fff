// A host::LineFile (host/files.h) written through a std::ostream, as the trace's file is.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

#include "host/files.h"

namespace host {

// A stream of text into a LineFile: what is written between two flushes goes out in one write (each line
// flushed on its own comes out whole or not at all).
class LineFileStream : public std::ostream {
 public:
  LineFileStream() : std::ostream(&buffer_) {}
  LineFileStream(const LineFileStream&) = delete;
  LineFileStream& operator=(const LineFileStream&) = delete;

  int open(const std::string& path) { return file_.open(path); }
  bool is_open() const { return file_.is_open(); }
  // Flushes and closes the file: 0, or the first error met.
  int close() {
    flush();
    return file_.close();
  }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(LineFile& file) : file_(file) {}

   protected:
    int_type overflow(int_type c) override {
      if (!traits_type::eq_int_type(c, traits_type::eof())) pending_ += traits_type::to_char_type(c);
      return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      pending_.append(s, static_cast<std::size_t>(n));
      return n;
    }
    int sync() override {
      if (pending_.empty()) return 0;
      const bool written = file_.write(pending_);
      pending_.clear();
      return written ? 0 : -1;
    }

   private:
    LineFile& file_;
    std::string pending_;
  };

  LineFile file_;
  Buffer buffer_{file_};
};

}  // namespace host
