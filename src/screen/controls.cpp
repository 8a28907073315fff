/*
 * Maps control presets to names and back; one rule changed gives "custom", which by_name turns
 * into nothing.
 */
#include "screen/controls.h"

namespace screen {

std::optional<Controls> Controls::by_name(std::string_view name) {
  if (name == "classic") return classic();
  if (name == "comfort") return comfort();
  return std::nullopt;
}

std::string_view Controls::name() const {
  if (*this == classic()) return "classic";
  if (*this == comfort()) return "comfort";
  return "custom";
}

}  // namespace screen
