/*
 * Holds the wording of the game and of its web page in two languages, and the ways to look it up.
 * Each language is one constant table, and a short list names the languages on offer. A caller
 * turns a code such as "en" into a Language, then the Language into its table, and can flatten the
 * part the page needs into name and text pairs. The lookups share only these constants and change
 * nothing, so they may be called in any order. The list and the table lookup must agree on which
 * languages there are.
 */
#include "texts/texts.h"

namespace texts {
namespace {

// Designated initializers must follow the order in which the struct declares its members, and a
// member left out compiles with its default, so a new text has to be added to both tables by hand.
// A menu letter stands in three places that must change together: keys, in both cases, menu, and
// the menu line of description. The rows of menu run play, instructions, quit, demo, and those of
// results win, loss, draw, in both languages. No key serves two actions within a language.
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
    .page = {.toolbar = "A játék gombjai",
             .back = "Vissza a menübe",
             .back_title = "Vissza a menübe (Esc)",
             .sound = "Hang",
             .sound_title = "Hang be/ki",
             .settings = "Beállítások",
             .fullscreen = "Teljes képernyő",
             .fullscreen_title = "Teljes képernyő (Alt+Enter, F11)",
             .language = "Nyelv",
             .controls_classic = "Klasszikus irányítás",
             .controls_comfort = "Kényelmes irányítás",
             .level = "A gép játéka",
             .level_easy = "Könnyű",
             .level_classic = "Klasszikus",
             .level_strong = "Erős",
             .level_best = "Legjobb",
             .grey = "Szürke árnyalatok",
             .settings_note = "Az irányítás és a színek a játék újraindításakor változnak.",
             .restart = "Újraindítás",
             .done = "Kész",
             .play_again = "Új játék",
             .loading = "Betöltés…",
             .error = "Hiba: ",
             .load_failed = "A játék nem tölthető be: {what}. Ellenőrizd a hálózatot, és próbáld újra.",
             .file_missing = "a(z) {file} fájl nem jött meg",
             .program_stopped = "a program leállt",
             .retry = "Újra",
             .share = "Játék megosztása",
             .share_copied =
                 "A link a vágólapra került: küldd el, és aki megnyitja, visszanézheti a játékot.",
             .share_copy = "Másold ki ezt a linket, és küldd el: aki megnyitja, visszanézheti a játékot.",
             .share_cut = "A felvétel csak a játék elejét tartalmazza: a vége már nem fért bele.",
             .replay = "Visszajátszás",
             .replay_title = "Egy billentyű, kattintás vagy érintés a menübe visz",
             .ok = "Rendben",
             .link_damaged = "Ez a visszajátszási link sérült, ezért nem játszható le.",
             .link_truncated = "Ez a visszajátszási link csonka: a vége lemaradt. Másold ki újra az egészet!",
             .link_too_large = "Ez a visszajátszási link túl nagy: legfeljebb 1 MiB-os felvételt hordozhat.",
             .link_version = "Ezt a visszajátszási linket a játék egy másik változata készítette ({version}. "
                             "formátum), ez az oldal csak az {known}. formátumot ismeri.",
             .link_bad_line = "A link felvétele hibás (a {line}. sorában), ezért nem játszható le.",
             .link_bad = "A link felvétele hibás, ezért nem játszható le."},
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
    .page = {.toolbar = "The game's controls",
             .back = "Back to the menu",
             .back_title = "Back to the menu (Esc)",
             .sound = "Sound",
             .sound_title = "Sound on/off",
             .settings = "Settings",
             .fullscreen = "Fullscreen",
             .fullscreen_title = "Fullscreen (Alt+Enter, F11)",
             .language = "Language",
             .controls_classic = "Classic controls",
             .controls_comfort = "Comfort controls",
             .level = "The computer's play",
             .level_easy = "Easy",
             .level_classic = "Classic",
             .level_strong = "Strong",
             .level_best = "Best",
             .grey = "Shades of grey",
             .settings_note = "The controls and the colours change when the game starts again.",
             .restart = "Restart",
             .done = "Done",
             .play_again = "Play again",
             .loading = "Loading…",
             .error = "Error: ",
             .load_failed = "The game cannot be loaded: {what}. Check the network and try again.",
             .file_missing = "the file {file} did not arrive",
             .program_stopped = "the program stopped",
             .retry = "Try again",
             .share = "Share this game",
             .share_copied =
                 "The link is on the clipboard: send it, and whoever opens it can watch the game.",
             .share_copy = "Copy this link and send it: whoever opens it can watch the game.",
             .share_cut = "The recording holds only the start of the game: its end did not fit.",
             .replay = "Replay",
             .replay_title = "A key, a click or a touch takes you to the menu",
             .ok = "OK",
             .link_damaged = "This replay link is damaged, so it cannot be played.",
             .link_truncated =
                 "This replay link is cut short: its end is missing. Copy the whole of it again!",
             .link_too_large = "This replay link is too large: it can carry a recording of 1 MiB at most.",
             .link_version = "This replay link was made by another version of the game (format {version}); "
                             "this page knows only format {known}.",
             .link_bad_line = "The link's recording is faulty (in its line {line}), so it cannot be played.",
             .link_bad = "The link's recording is faulty, so it cannot be played."},
};

// The one list behind languages(), language_by_code() and language_codes(), and its order is the
// order they use. A language added here also needs its own branch in of(). Without one, of() would
// hand back the Hungarian table for it: language_codes() would then give "hu" twice, and
// language_by_code() would never find the new code.
constexpr Language kLanguages[] = {Language::hungarian, Language::english};

}  // namespace

// Returns a reference to a table with static storage, so nothing is built per call and the caller
// may keep the reference for the whole run.
const Texts& of(Language language) {
  // Hungarian is the fallback as well as a choice: every value other than english ends here, so
  // there is no failure for a caller to handle.
  return language == Language::english ? kEnglish : kHungarian;
}

// Builds a fresh list at each call, pairing a name with its text. Nothing ties the rows to the
// members of PageTexts: a member added there compiles without a row here and is then simply absent
// from the result. Placeholders in braces, such as {what}, {file}, {version}, {known} and {line},
// go out unfilled, so whoever shows the text has to replace them, and a translation must keep
// their spelling.
std::vector<PageWord> page_words(const Texts& t) {
  const PageTexts& p = t.page;
  // The first three rows come from the table itself, the rest from its page part. A row's name is
  // spelled like its member, except "title", which carries window_title. The names are plain
  // strings that the compiler cannot check, so renaming a member leaves the name handed out as it
  // was. Each name occurs once, and the language's code is not among them.
  return {
      {"name", t.name},
      {"title", t.window_title},
      {"farewell", t.farewell},
      {"toolbar", p.toolbar},
      {"back", p.back},
      {"back_title", p.back_title},
      {"sound", p.sound},
      {"sound_title", p.sound_title},
      {"settings", p.settings},
      {"fullscreen", p.fullscreen},
      {"fullscreen_title", p.fullscreen_title},
      {"language", p.language},
      {"controls_classic", p.controls_classic},
      {"controls_comfort", p.controls_comfort},
      {"level", p.level},
      {"level_easy", p.level_easy},
      {"level_classic", p.level_classic},
      {"level_strong", p.level_strong},
      {"level_best", p.level_best},
      {"grey", p.grey},
      {"settings_note", p.settings_note},
      {"restart", p.restart},
      {"done", p.done},
      {"play_again", p.play_again},
      {"loading", p.loading},
      {"error", p.error},
      {"load_failed", p.load_failed},
      {"file_missing", p.file_missing},
      {"program_stopped", p.program_stopped},
      {"retry", p.retry},
      {"share", p.share},
      {"share_copied", p.share_copied},
      {"share_copy", p.share_copy},
      {"share_cut", p.share_cut},
      {"replay", p.replay},
      {"replay_title", p.replay_title},
      {"ok", p.ok},
      {"link_damaged", p.link_damaged},
      {"link_truncated", p.link_truncated},
      {"link_too_large", p.link_too_large},
      {"link_version", p.link_version},
      {"link_bad_line", p.link_bad_line},
      {"link_bad", p.link_bad},
  };
}

// The span views the constant array without copying it, so it stays valid for the whole run and
// shows Hungarian first, then English.
std::span<const Language> languages() {
  return kLanguages;
}

// Goes through the list and compares each table's own code, so the codes are written down only in
// the tables. The match is exact: "en" gives english, while "EN", "en-US" and an empty string give
// nothing.
std::optional<Language> language_by_code(std::string_view code) {
  for (const Language l : kLanguages) {
    // The first match wins, so two tables sharing a code would hide the later language.
    if (of(l).code == code) return l;
  }
  // An unknown code is reported rather than replaced by Hungarian as in of(), which leaves the
  // choice of a default to the caller.
  return std::nullopt;
}

// Joins the codes in list order, which gives "hu, en" for the two tables above. Because it reads
// the same list as language_by_code(), each code it names is one that function accepts.
std::string language_codes() {
  std::string out;
  for (const Language l : kLanguages) {
    // The separator goes before each code but the first, so none trails at the end. The test
    // relies on codes not being empty: after "hu" the string has content, and ", " precedes "en".
    if (!out.empty()) out += ", ";
    out += of(l).code;
  }
  return out;
}

}  // namespace texts
