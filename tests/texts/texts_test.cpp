// The table of texts: the game's own Hungarian words as they always were, every language complete and
// writable in the game's code page, the menu's keys, and the language codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "screen/title_menu.h"
#include "texts/texts.h"

namespace {

using screen::MenuAction;
using texts::Language;

// Every text of a language that the game draws or prints in code page 437.
std::vector<std::string_view> cp437_texts(const texts::Texts& t) {
  std::vector<std::string_view> out = {t.farewell,   t.menu_hint,        t.you,           t.computer,
                                       t.move_label, t.opening_headline, t.opening_prompt};
  for (const auto& l : t.menu) out.insert(out.end(), {l.key, l.text});
  for (const auto& k : t.board_keys) out.push_back(k);
  for (const auto& r : t.opening_rules) out.push_back(r);
  for (const auto& r : t.results) out.insert(out.end(), {r.headline, r.line});
  for (const auto& d : t.description) out.push_back(d);
  return out;
}

TEST(Texts, TheGamesOwnWordsAreAsTheyAlwaysWere) {
  const texts::Texts& hu = texts::hungarian();
  EXPECT_EQ(hu.farewell, "Köszönöm,hogy játszottál a Dirmegós amôbával! További jó munkát!");
  EXPECT_EQ(hu.window_title, "Dirmegós amőba");
  EXPECT_EQ(hu.menu[0].text, "Játék");
  EXPECT_EQ(hu.menu[1].text, "Ismertetô");
  EXPECT_EQ(hu.menu[2].text, "Kilépés");
  EXPECT_EQ(hu.menu[3].text, "Demó");
  EXPECT_EQ(hu.keys.play, "Jj");
  EXPECT_EQ(hu.keys.description, "Ii");
  EXPECT_EQ(hu.keys.demo, "Dd");
  EXPECT_EQ(hu.keys.quit, "\x1b");
  EXPECT_EQ(texts::kDefaultLanguage, Language::hungarian);
  EXPECT_EQ(texts::languages().front(), texts::kDefaultLanguage);
}

TEST(Texts, EveryLanguageIsCompleteAndWritableInTheGamesCodePage) {
  for (const Language l : texts::languages()) {
    const texts::Texts& t = texts::of(l);
    EXPECT_EQ(t.language, l);
    EXPECT_FALSE(t.window_title.empty()) << t.code;
    for (const std::string_view text : cp437_texts(t)) {
      EXPECT_FALSE(text.empty()) << t.code;
      // Back from code page 437 the same: no character is lost or stands in for another.
      EXPECT_EQ(platform::cp437_to_utf8(platform::cp437_from_utf8(text)), text) << t.code;
    }
    // The farewell line is written from column 3 of the 80-column text screen.
    EXPECT_LE(platform::cp437_from_utf8(t.farewell).size(), 78u) << t.code;
    for (const texts::PageWord& w : texts::page_words(t))
      EXPECT_FALSE(w.text.empty()) << t.code << " " << w.name;
  }
}

// The names in braces of a page text ("{file}"), in order; a brace that opens no name is an error.
std::vector<std::string> placeholders(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t at = text.find_first_of("{}"); at != std::string_view::npos;
       at = text.find_first_of("{}", at)) {
    const std::size_t end = text.find('}', at);
    if (text[at] == '}' || end == std::string_view::npos) {
      out.push_back("<stray brace>");
      break;
    }
    out.emplace_back(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Every language gives the page the same words, under the same names, each with the same places for what
// the page puts in; names are unique, so that texts.js has no key twice.
TEST(Texts, EveryLanguageGivesThePageTheSameWords) {
  const std::vector<texts::PageWord> hu = texts::page_words(texts::hungarian());
  std::set<std::string_view> names;
  for (const texts::PageWord& w : hu) EXPECT_TRUE(names.insert(w.name).second) << w.name;
  for (const Language l : texts::languages()) {
    const std::vector<texts::PageWord> words = texts::page_words(texts::of(l));
    ASSERT_EQ(words.size(), hu.size()) << texts::of(l).code;
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(words[i].name, hu[i].name) << texts::of(l).code;
      EXPECT_EQ(placeholders(words[i].text), placeholders(hu[i].text))
          << texts::of(l).code << " " << words[i].name;
    }
  }
  const texts::PageTexts& p = texts::hungarian().page;
  EXPECT_EQ(placeholders(p.load_failed), std::vector<std::string>{"what"});
  EXPECT_EQ(placeholders(p.file_missing), std::vector<std::string>{"file"});
  EXPECT_EQ(placeholders(p.link_version), (std::vector<std::string>{"known", "version"}));
  EXPECT_EQ(placeholders(p.link_bad_line), std::vector<std::string>{"line"});
  EXPECT_EQ(placeholders("a {b"), std::vector<std::string>{"<stray brace>"});
  EXPECT_EQ(placeholders("a } b"), std::vector<std::string>{"<stray brace>"});
}

TEST(Texts, CodesNameOneLanguageEach) {
  std::set<std::string_view> codes;
  for (const Language l : texts::languages()) {
    codes.insert(texts::of(l).code);
    EXPECT_EQ(texts::language_by_code(texts::of(l).code), l);
  }
  EXPECT_EQ(codes.size(), texts::languages().size());
  EXPECT_EQ(texts::language_codes(), "hu, en");
  for (const char* bad : {"", "xx", "EN", "en ", "hun", "english"}) {
    EXPECT_EQ(texts::language_by_code(bad), std::nullopt) << bad;
  }
}

// Each menu line's key cap shows a key that chooses its line.
TEST(Texts, EachMenuCapShowsAKeyOfItsLine) {
  for (const Language l : texts::languages()) {
    const texts::Texts& t = texts::of(l);
    const MenuAction lines[] = {MenuAction::play, MenuAction::description, MenuAction::quit,
                                MenuAction::demo};
    for (std::size_t i = 0; i < t.menu.size(); ++i) {
      const std::string_view cap = t.menu[i].key;
      const char key = cap == "Esc" ? '\x1b' : cap.front();
      EXPECT_EQ(screen::menu_action(t.keys, key), lines[i]) << t.code << " " << cap;
    }
  }
}

struct KeyCase {
  Language language;
  char key;
  MenuAction action;
};

TEST(Texts, MenuKeysOfEachLanguage) {
  const KeyCase cases[] = {
      {Language::hungarian, 'J', MenuAction::play},
      {Language::hungarian, 'j', MenuAction::play},
      {Language::hungarian, 'P', MenuAction::none},
      {Language::hungarian, 'p', MenuAction::none},
      {Language::hungarian, 'I', MenuAction::description},
      {Language::hungarian, 'd', MenuAction::demo},
      {Language::hungarian, '\x1b', MenuAction::quit},
      {Language::hungarian, 0, MenuAction::none},
      {Language::english, 'P', MenuAction::play},
      {Language::english, 'p', MenuAction::play},
      // A player's habit: J starts a game in English too.
      {Language::english, 'J', MenuAction::play},
      {Language::english, 'j', MenuAction::play},
      {Language::english, 'i', MenuAction::description},
      {Language::english, 'D', MenuAction::demo},
      {Language::english, '\x1b', MenuAction::quit},
      {Language::english, 'q', MenuAction::none},
      {Language::english, 0, MenuAction::none},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(screen::menu_action(texts::of(c.language).keys, c.key), c.action)
        << texts::of(c.language).code << " " << int{c.key};
  }
}

// A click chooses by the line's band, the same in every language.
TEST(Texts, AClickChoosesItsBandsLine) {
  const struct {
    std::int16_t row;
    MenuAction action;
  } cases[] = {{59, MenuAction::none},        {60, MenuAction::play},  {85, MenuAction::play},
               {86, MenuAction::description}, {113, MenuAction::quit}, {140, MenuAction::demo},
               {165, MenuAction::demo},       {166, MenuAction::none}};
  for (const auto& c : cases) EXPECT_EQ(screen::menu_click_action(c.row), c.action) << c.row;
}

}  // namespace
