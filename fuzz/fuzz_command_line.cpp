// The command line on any arguments (the input's bytes, split at each NUL), then the search for the data
// directory with the environment taken from the input as well: a parse, or a usage error; a list of places.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_support.h"
#include "host/data_search.h"

namespace {

// Takes every character and keeps none.
class Nowhere : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz_support::scratch_data_dir();
  fuzz_support::silence_stdout();
  // The parser's help and messages go to std::cout and std::cerr; the fuzzer's own reports do not.
  // Made once and never destroyed: the standard streams are flushed at exit, after the statics are gone.
  static Nowhere* const nowhere = new Nowhere;
  std::cerr.rdbuf(nowhere);
  std::cout.rdbuf(nowhere);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = {"amoba"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  args.push_back(word);
  // The last three words are the environment the search reads, when there are enough of them.
  std::map<std::string, std::string> env;
  if (args.size() > 4) {
    env["XDG_DATA_HOME"] = args[args.size() - 3];
    env["XDG_DATA_DIRS"] = args[args.size() - 2];
    env["HOME"] = args[args.size() - 1];
  }

  app::Options options;
  static_cast<void>(app::parse_options(args, options));

  host::DataSearch search;
  search.current_dir = fuzz_support::scratch_data_dir();
  search.program_dir = fuzz_support::scratch_data_dir() / "bin";
  search.getenv = [&env](const char* name) -> std::optional<std::string> {
    const auto at = env.find(name);
    return at == env.end() ? std::nullopt : std::optional<std::string>(at->second);
  };
  search.installed_dir = options.data_dir;
  const auto places = host::data_dir_candidates(search);
  if (places.empty()) __builtin_trap();
  static_cast<void>(host::find_data_dir(search));
  return 0;
}
