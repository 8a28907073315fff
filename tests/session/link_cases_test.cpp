// The table of links that the desktop and the page read alike (tests/data/link_cases.json; the page's reader
// is run on the same table by tests/web/link_cases.mjs): each link's recording, or the kind of its refusal.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "session/link.h"

namespace {

using session::LinkError;
using session::LinkProblem;

// Runs session::read_link over the cases of a JSON table, one parameterized test for each case.
// The table is parsed into LinkCase values for the suite, and the test then takes one of two
// paths: it compares the text the link carries, or it catches the LinkError, turns its problem
// into the table's word and compares that. Either outcome where the other was due is a failure.
struct LinkCase {
  std::string name;
  std::string link;
  std::optional<std::string> text;  // what it carries; nothing when it is refused
  std::string refused;              // the refusal's kind
};

std::vector<LinkCase> link_cases() {
  const std::filesystem::path path = std::filesystem::path(AMOBA_SOURCE_DIR) / "tests/data/link_cases.json";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  const nlohmann::json table = nlohmann::json::parse(in);
  std::vector<LinkCase> out;
  for (const nlohmann::json& c : table.at("cases")) {
    LinkCase one{c.at("name").get<std::string>(), c.at("link").get<std::string>(), std::nullopt, ""};
    // The key's presence decides, so a link that carries an empty text still counts as accepted. A
    // case with neither key makes at() throw.
    if (c.contains("text"))
      one.text = c.at("text").get<std::string>();
    else
      one.refused = c.at("refused").get<std::string>();
    out.push_back(std::move(one));
  }
  return out;
}

std::string kind_of(LinkProblem problem) {
  static const std::map<LinkProblem, std::string> kinds = {
      {LinkProblem::not_a_link, "not_a_link"}, {LinkProblem::damaged, "damaged"},
      {LinkProblem::truncated, "truncated"},   {LinkProblem::other_version, "other_version"},
      {LinkProblem::too_large, "too_large"},
  };
  // A problem without an entry makes at() throw, so a new LinkProblem needs its line in the map.
  return kinds.at(problem);
}

// Joins the words of a case's name in capitals, as gtest takes no spaces or dashes: "too large"
// gives "TooLarge". Names that differ only in punctuation collide, and gtest refuses duplicates.
std::string test_name(const testing::TestParamInfo<LinkCase>& info) {
  std::string out;
  bool upper = true;
  for (const char c : info.param.name) {
    // The cast matters for bytes above 127, which may be negative as char and are then undefined
    // for isalnum.
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return out;
}

class LinkCases : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkCases, ReadAsTheTableSays) {
  const LinkCase& c = GetParam();
  if (c.text) {
    try {
      EXPECT_EQ(session::read_link(c.link), *c.text) << c.name;
    } catch (const LinkError& e) {
      ADD_FAILURE() << c.name << ": refused (" << kind_of(e.problem()) << "): " << e.what();
    }
    return;
  }
  try {
    const std::string text = session::read_link(c.link);
    ADD_FAILURE() << c.name << ": accepted, carrying " << text.size() << " bytes";
  } catch (const LinkError& e) {
    EXPECT_EQ(kind_of(e.problem()), c.refused) << c.name << ": " << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinkCases, testing::ValuesIn(link_cases()), test_name);

}  // namespace
