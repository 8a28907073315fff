#include "texts/texts.h"

namespace texts {
namespace {

constexpr Texts kHungarian{
    .language = Language::hungarian,
    .code = "hu",
    .name = "magyar",
    .window_title = "Dirmegós amőba",
    .farewell = "Köszönöm,hogy játszottál a Dirmegós amôbával! További jó munkát!",
    .keys = {.play = "Jj", .description = "Ii", .demo = "Dd", .quit = "\x1b"},
    .menu = {{{"J", "Játék"}, {"I", "Ismertetô"}, {"Esc", "Kilépés"}, {"D", "Demó"}}},
    .menu_hint = "Válassz egy betûvel, vagy kattints a sorára!",
    .you = "Te",
    .computer = "Gép",
    .move_label = "Lépés:",
    .board_keys = {{"+  jobbra       -  balra", "szóköz: a korong leejtése", "egér: mozgatás, bal gomb",
                    "Esc: vissza a menübe"}},
    .opening_headline = "Négyet egy sorba!",
    .opening_rules = {{"Vízszintesen, függôlegesen", "vagy átlósan: aki elôbb rak",
                       "ki négyet, az nyer. A gép", "is ezen mesterkedik..."}},
    .opening_prompt = "Nyomj meg egy billentyût vagy kattints!",
    .results = {{{"Nyertél!", "Gratulálok, ügyes voltál!"},
                 {"Vesztettél!", "Most a gép volt ügyesebb."},
                 {"Döntetlen!", "Betelt a tábla."}}},
    .description = {{
        "Dirmegós amôba - négyet egy sorba!",
        "Te a piros, a gép a sárga korongokkal játszik.",
        "A korong az oszlop legalsó üres helyére esik.",
        "Az nyer, aki elôbb rak ki négyet egy sorba:",
        "vízszintesen, függôlegesen vagy átlósan.",
        "Ha 28 lépéspár után sincs nyertes: döntetlen.",
        "Billentyûk játék közben:",
        // Each key is followed by its meaning two spaces on, not by a column: in the small font a space
        // is 5 pixels wide and the keys' widths differ by amounts that spaces cannot make up, so a column
        // of meanings would stand 3 pixels out of line at best.
        "   +  a jelzô egy oszloppal jobbra lép",
        "   -  a jelzô egy oszloppal balra lép",
        "   szóköz  a korong leejtése",
        "   Esc  vissza a menübe",
        "Egér: jobbra-balra mozgatva a jelzô lép,",
        "a bal gomb leejti a korongot.",
        "Menü: J játék, I ismertetô, D demó, Esc kilépés.",
        "A demóban a gép önmaga ellen játszik;",
        "egy billentyû vagy kattintás leállítja.",
    }},
    .comfort_keys = {{"nyilak, 1-7: az oszlop", "szóköz, Enter, le: ejtés", "egér: rámutat, bal gomb",
                      "Esc: vissza a menübe"}},
    .go_on = {{"Tovább: billentyû", "vagy kattintás"}},
    .page = {.sound = "Hang",
             .sound_title = "Hang be/ki",
             .fullscreen = "Teljes képernyő",
             .play_again = "Új játék",
             .loading = "Betöltés…",
             .error = "Hiba: ",
             .language = "Nyelv"},
};

// J starts a game too, so that a player's habit works in both languages.
constexpr Texts kEnglish{
    .language = Language::english,
    .code = "en",
    .name = "English",
    .window_title = "Dirmegós amőba: four in a row",
    .farewell = "Thank you for playing Dirmegós amôba! Have a good day!",
    .keys = {.play = "PpJj", .description = "Ii", .demo = "Dd", .quit = "\x1b"},
    .menu = {{{"P", "Play"}, {"I", "Instructions"}, {"Esc", "Quit"}, {"D", "Demo"}}},
    .menu_hint = "Choose with a letter, or click its line!",
    .you = "You",
    .computer = "CPU",
    .move_label = "Move:",
    .board_keys = {{"+  right         -  left", "space: drops the piece", "mouse: move, left button",
                    "Esc: back to the menu"}},
    .opening_headline = "Four in a row!",
    .opening_rules = {{"Across, up and down or on a", "slant: whoever lines up four",
                       "first wins. The computer", "is out to do the same..."}},
    .opening_prompt = "Press a key or click!",
    .results = {{{"You won!", "Well done, that was clever!"},
                 {"You lost!", "The computer was cleverer."},
                 {"A draw!", "The board is full."}}},
    .description = {{
        "Dirmegós amôba - four in a row!",
        "You play the red pieces, the computer the yellow.",
        "A piece falls to the lowest empty place of its column.",
        "Whoever first lines up four in a row wins:",
        "across, up and down or on a slant.",
        "No winner after 28 move pairs: a draw.",
        "Keys in a game:",
        "   +  the marker moves one column right",
        "   -  the marker moves one column left",
        "   space  drops the piece",
        "   Esc  back to the menu",
        "Mouse: moved right or left, it moves the marker;",
        "the left button drops the piece.",
        "Menu: P play, I instructions, D demo, Esc quit.",
        "In the demo the computer plays itself;",
        "a key or a click stops it.",
    }},
    .comfort_keys = {{"arrows, 1-7: the column", "space, Enter, down: drop", "mouse: point, left button",
                      "Esc: back to the menu"}},
    .go_on = {{"Go on: any key", "or a click"}},
    .page = {.sound = "Sound",
             .sound_title = "Sound on/off",
             .fullscreen = "Fullscreen",
             .play_again = "Play again",
             .loading = "Loading…",
             .error = "Error: ",
             .language = "Language"},
};

constexpr Language kLanguages[] = {Language::hungarian, Language::english};

}  // namespace

const Texts& of(Language language) {
  return language == Language::english ? kEnglish : kHungarian;
}

std::span<const Language> languages() {
  return kLanguages;
}

std::optional<Language> language_by_code(std::string_view code) {
  for (const Language l : kLanguages) {
    if (of(l).code == code) return l;
  }
  return std::nullopt;
}

std::string language_codes() {
  std::string out;
  for (const Language l : kLanguages) {
    if (!out.empty()) out += ", ";
    out += of(l).code;
  }
  return out;
}

}  // namespace texts
