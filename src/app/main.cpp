/*
 * Passes the whole argument list, program name included, to app::run and exits with its result.
 */
#include <string>
#include <vector>

#include "app/run.h"

int main(int argc, char** argv) {
  return app::run(std::vector<std::string>(argv, argv + argc));
}
