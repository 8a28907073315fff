/*
 * Passes argv whole to app::launch, whose result becomes the exit code.
 */
#include <string>
#include <vector>

#include "app/launch.h"

int main(int argc, char** argv) {
  return app::launch(std::vector<std::string>(argv, argv + argc));
}
