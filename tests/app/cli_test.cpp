// The program's command line, run as a child process.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "backends/common/png_writer.h"
#include "support/child_process.h"
#include "support/fixture_data.h"
#include "support/xvfb.h"
#include "texts/texts.h"

namespace flow_test {
namespace {

// What a run in Hungarian that ends in the ordinary way leaves on standard output: the farewell
// line and one empty line. The tests compare it with the whole output, so a single extra character
// printed by the program fails them.
const std::string kFarewellUtf8 = std::string(texts::hungarian().farewell) + "\n\n";

// A script file in a temporary directory, removed with it.
class TempFiles {
 public:
  TempFiles() : dir_(make_temp_dir("cli")) {}
  ~TempFiles() {
    // The overload with an error code does not throw. A destructor that let an exception out would
    // end the whole test program, so a directory that cannot be removed is simply left behind.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string file(const std::string& name, const std::string& content) const {
    // The stream is a temporary and closes at the end of this statement, so the content is on disk
    // before a child process is given the name. Binary mode keeps line ends as written, which
    // matters for texts with "\r\n".
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return (dir_ / name).string();
  }
  // Only builds the name and creates nothing, so it serves both for files the program is to write
  // and for files that must be missing.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// A decoded picture, row by row from the top. Despite the name there are three bytes to a pixel
// and no alpha, so pixel (x, y) begins at (y * width + x) * 3. Without pixels and with both sizes
// 0 it stands for a picture that could not be read.
struct Rgba {
  std::vector<std::uint8_t> pixels;
  unsigned width = 0, height = 0;
};

// Reads a PNG in the two steps of libpng's simplified interface: the header first, which gives the
// size, then the pixels converted to the format asked for. Either step failing gives an empty
// picture instead of a test failure, so callers assert the size before they index the pixels.
Rgba read_png(const std::string& path) {
  // The structure has to be zeroed and carry the version before the first call, as libpng checks
  // the version and expects its internal pointer to be null.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba out;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return out;
  // The format must be set before the buffer is measured, because PNG_IMAGE_SIZE works from it as
  // well as from the width and height: 320 x 200 in RGB is 192000 bytes.
  image.format = PNG_FORMAT_RGB;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows packed without padding, which the index arithmetic of the
  // tests relies on. On failure a fresh empty picture is returned, not the half-filled buffer.
  if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) return {};
  out.width = image.width;
  out.height = image.height;
  return out;
}

TEST(CommandLine, HelpAndVersion) {
  const ChildResult help = run_amoba({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* word :
       {"--headless", "--script", "--trace", "--clock", "--snap-dir", "--data", "--fullscreen", "--scale",
        "--no-aspect", "--filter", "--speaker", "--volume", "--mute", "--wav", "--lang", "hu (magyar",
        "en (English)", "\"m\"", "Exit codes"}) {
    // Only pieces of the help are looked for, so its wording and layout may change as long as
    // these options and words stay in it.
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  const ChildResult version = run_amoba({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("amoba ") + AMOBA_VERSION + "\n");
  // The word for the grey palette in front does not keep the options after it from being read.
  EXPECT_EQ(run_amoba({"m", "--version"}).code, 0);
}

// The same option may be repeated in either spelling, "--lang en" or "--lang=en", and in any mix
// of the two. The message is compared whole, so it has to be this one line and nothing else.
TEST(CommandLine, AnOptionGivenTwiceIsSaidInPlainWords) {
  const std::vector<std::vector<std::string>> cases = {
      {"--lang", "en", "--lang", "hu"}, {"--lang=en", "--lang", "en"}, {"--scale", "2", "--scale=3"}};
  for (const auto& args : cases) {
    const ChildResult r = run_amoba(args);
    EXPECT_EQ(r.code, 64) << args[0];
    // Cuts the value off: "--lang=en" has its '=' at 6, which leaves "--lang". Without a '=' the
    // search gives npos, and substr then returns the whole argument.
    const std::string name = args[0].substr(0, args[0].find('='));
    EXPECT_EQ(r.err, "amoba: " + name + ": given a second time (amoba --help lists the options)\n");
  }
}

TEST(CommandLine, BadArgumentsAreUsageErrors) {
  TempFiles files;
  // A script that is valid by itself, so the cases that use it can fail only for the option that
  // stands beside it.
  const std::string script = files.file("s.txt", "at 0 key esc\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;  // a piece of the message on standard error
  };
  // Each of these ends with 64 before anything reaches standard output. A bad value is reported as
  // well when "m" or an ignored word comes before it, and language codes are matched exactly, so
  // "EN" is as unknown as "xx".
  const std::vector<Case> cases = {
      {{"--scale", "0"}, "--scale"},
      {{"--scale", "two"}, "--scale"},
      {{"--scale", "abc"}, "--scale"},
      {{"m", "--scale", "abc"}, "--scale"},
      {{"foo", "--scale", "abc"}, "--scale"},
      {{"--scale"}, "--scale"},
      {{"--volume", "101"}, "--volume"},
      {{"--filter", "blurry"}, "blurry"},
      {{"--speaker", "loud"}, "loud"},
      {{"--data", "/nonexistent/amoba-data"}, "/nonexistent/amoba-data"},
      {{"--headless"}, "--script"},
      {{"--script", script}, "--headless"},
      {{"--snap-dir", "."}, "--headless"},  // a window run writes a trace, but takes no snapshots
      {{"--controls", "fast"}, "fast"},
      // An unknown language names the languages there are.
      {{"--lang", "xx"}, "unknown language 'xx' (hu, en)"},
      {{"--lang", "EN"}, "unknown language 'EN' (hu, en)"},
      {{"--lang", ""}, "amoba: --lang: the value is empty"},
      {{"--lang"}, "--lang"},
      {{"--replay", "/nonexistent/recording.txt"}, "/nonexistent/recording.txt"},
      {{"--headless", "--script", script, "--replay", script}, "--replay"},
      {{"--headless", "--script", script, "--clock", "25:00:00.00"}, "25:00:00.00"},
      {{"--headless", "--script", script, "--clock", "12:00"}, "12:00"},
      {{"--headless", "--script", script, "--snap-dir", "/nonexistent/snaps"}, "/nonexistent/snaps"},
  };
  for (const auto& c : cases) {
    const ChildResult r = run_amoba(c.args);
    EXPECT_EQ(r.code, 64) << c.args.front() << "\n" << r.err;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this prefix. The same form is used throughout these tests.
    EXPECT_EQ(r.err.rfind("amoba: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// The language: --lang, else a script's "lang" line, else the game's own. English data files missing in the
// data directory's folder en/ are the Hungarian ones, named in one line on standard error.
TEST(CommandLine, TheLanguageOfTheCommandLineOrTheScript) {
  // The fixture directory starts without a folder en/, so the first English runs miss every
  // translated file.
  FixtureData data;
  TempFiles files;
  const std::string plain = files.file("plain.txt", "at 0 key esc\n");
  const std::string english = files.file("english.txt", "lang en\nat 0 key esc\n");
  const std::string unknown = files.file("unknown.txt", "lang xx\nat 0 key esc\n");
  const std::string english_farewell = std::string(texts::english().farewell) + "\n\n";
  // The whole line expected when no English file is there. It lists the names in a fixed order
  // with "and" before the last, and the comparison is exact, so a change of the order or the
  // wording has to be made here too.
  const std::string missing = "amoba: " + (data.dir() / "en").string() +
                              " has no fokep.tom, menu.tom, tabla.tom, nyert.sc and ismer.doc: the Hungarian "
                              "ones are shown instead\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"the default", {"--script", plain}, 0, kFarewellUtf8, ""},
      {"--lang hu", {"--script", plain, "--lang", "hu"}, 0, kFarewellUtf8, ""},
      {"--lang en", {"--script", plain, "--lang", "en"}, 0, english_farewell, missing},
      {"the script's lang en", {"--script", english}, 0, english_farewell, missing},
      {"--lang over the script", {"--script", english, "--lang", "hu"}, 0, kFarewellUtf8, ""},
      {"the script's unknown language",
       {"--script", unknown},
       64,
       "",
       "amoba: " + unknown + ":1: unknown language 'xx' (hu, en)\n"},
  };
  for (const Case& c : cases) {
    // The arguments common to the cases come first and the case's own follow. The data directory
    // is named outright, so the search for one plays no part here.
    std::vector<std::string> args = {"--headless", "--data", data.dir().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult r = run_amoba(args);
    EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }

  // With the folder en/ holding some of the files, the others are named.
  std::filesystem::create_directories(data.dir() / "en");
  // Two of the five files are supplied, so the message below has to name just the other three, in
  // the same order as before.
  std::filesystem::copy_file(data.dir() / "menu.tom", data.dir() / "en" / "menu.tom");
  std::filesystem::copy_file(data.dir() / "ismer.doc", data.dir() / "en" / "ismer.doc");
  const ChildResult some = run_amoba({"--headless", "--data", data.dir().string(), "--script", english});
  EXPECT_EQ(some.code, 0) << some.err;
  EXPECT_EQ(some.err,
            "amoba: " + (data.dir() / "en").string() +
                " has no fokep.tom, tabla.tom and nyert.sc: the Hungarian ones are shown instead\n");
  // The real data directory has every English file: nothing is said.
  const ChildResult real = run_amoba({"--headless", "--script", english});
  EXPECT_EQ(real.code, 0) << real.err;
  EXPECT_EQ(real.err, "");
  EXPECT_EQ(real.out, english_farewell);
}

TEST(CommandLine, ScriptErrorsNameTheFileAndLine) {
  TempFiles files;
  // The first line is valid and the second holds the unknown key, so the ":2:" in the message
  // shows that lines are counted from 1.
  const std::string script = files.file("bad.txt", "at 0 key j\nat 5 key f99\n");
  const ChildResult r = run_amoba({"--headless", "--script", script});
  EXPECT_EQ(r.code, 64);
  EXPECT_EQ(r.err.rfind("amoba: " + script + ":2: unknown key 'f99'", 0), 0u) << r.err;
  const ChildResult missing = run_amoba({"--headless", "--script", files.path("none.txt")});
  EXPECT_EQ(missing.code, 64);
  EXPECT_NE(missing.err.find("none.txt: cannot open the script"), std::string::npos) << missing.err;
}

TEST(CommandLine, HeadlessSetupWritesTraceFarewellAndSnapshot) {
  FixtureData data;
  TempFiles files;
  // The snapshot at 10 falls between the start of the game at 0 and the first Esc at 20, so it
  // shows the board. The first Esc leaves the game and the second ends the program, which is why
  // the exit event is expected at 30.
  const std::string script =
      files.file("s.txt", "at 0 key j\nat 10 snap board\nat 20 key esc\nat 30 key esc\n");
  const std::string trace = files.path("t.jsonl");
  const ChildResult r =
      run_amoba({"--headless", "--script", script, "--trace", trace, "--clock", "10:20:30.40", "--snap-dir",
                 files.dir().string(), "--data", data.dir().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, kFarewellUtf8);
  const std::string lines = read_file(trace);
  EXPECT_NE(lines.find(R"("ev":"menu","choice":"play")"), std::string::npos);
  EXPECT_NE(lines.find(R"({"t":30,"ev":"exit","code":0})"), std::string::npos) << lines;

  // The snapshot: the board picture with the marker over column 1, in the palette's colours.
  const Rgba png = read_png(files.path("board.png"));
  // These have to be assertions that stop the test: a picture that could not be read has no
  // pixels, and the lookups below would run past the end of an empty vector.
  ASSERT_EQ(png.width, 320u);
  ASSERT_EQ(png.height, 200u);
  const auto board = fixture_board_screen();
  // Compares one pixel with a palette entry. The palette has 6 bits to a colour and the PNG 8, so
  // the entry is widened first. For (12, 36) the pixel number is 36 * 320 + 12 = 11532 and its red
  // byte stands at 34596.
  auto expect_pixel = [&](int x, int y, std::uint8_t index) {
    const platform::Rgb c = fixture_palette(index);
    const std::size_t at = static_cast<std::size_t>(y * 320 + x) * 3;
    EXPECT_EQ(png.pixels[at], platform::widen_6_to_8(c.r)) << x << "," << y;
    EXPECT_EQ(png.pixels[at + 1], platform::widen_6_to_8(c.g)) << x << "," << y;
    EXPECT_EQ(png.pixels[at + 2], platform::widen_6_to_8(c.b)) << x << "," << y;
  };
  expect_pixel(0, 0, board[0]);
  expect_pixel(12, 36, colour::kEmptyCell);
  // The point lies 4 to the right and 7 down from the piece's corner at (11, 13), inside the
  // piece, and has another colour there than the corner checked next. Together they show that the
  // piece is drawn and where.
  expect_pixel(15, 20, colour::kPlayerPiece + 1);  // the marker: the player's piece at (11, 13)
  expect_pixel(11, 13, colour::kPlayerPiece);
  // A point near the bottom right, far from the marker. It must still be the board picture's own
  // pixel, number 61100, so a picture cut short or shifted would show here.
  expect_pixel(300, 190, board[190 * 320 + 300]);
}

TEST(CommandLine, FirstArgumentMTurnsThePaletteGrey) {
  FixtureData data;
  TempFiles files;
  // The opening picture is still up at 1, and a single Esc at 10 ends the program from there.
  const std::string script = files.file("s.txt", "at 1 snap opening\nat 10 key esc\n");
  for (const bool grey : {true, false}) {
    std::vector<std::string> args = {
        "--headless", "--script",          script,       "--snap-dir", files.dir().string(),
        "--data",     data.dir().string(), "--overwrite"};  // the second run replaces the first one's picture
    // The word goes in front of everything else, since it counts only as the first argument.
    if (grey) args.insert(args.begin(), "m");
    const ChildResult r = run_amoba(args);
    EXPECT_EQ(r.code, 0) << r.err;
    const Rgba png = read_png(files.path("opening.png"));
    ASSERT_EQ(png.pixels.size(), 320u * 200u * 3u);
    const platform::Rgb c = fixture_palette(colour::kOpening);
    // The weights add up to 100 and the 50 rounds to the nearest whole number. Pure red at 63
    // gives (1890 + 50) / 100 = 19, where plain division would give 18. The sum is made on the
    // 6-bit values, before they are widened, and the order matters for the rounding.
    const int g = (30 * c.r + 59 * c.g + 11 * c.b + 50) / 100;
    const std::uint8_t want_r = platform::widen_6_to_8(static_cast<std::uint8_t>(grey ? g : c.r));
    const std::uint8_t want_b = platform::widen_6_to_8(static_cast<std::uint8_t>(grey ? g : c.b));
    // The first pixel of the opening picture has the colour kOpening. In grey its red and blue
    // must both equal the computed value, and in colour each keeps its own.
    EXPECT_EQ(png.pixels[0], want_r) << grey;
    EXPECT_EQ(png.pixels[2], want_b) << grey;
  }
}

// The game reads only whether its first argument is exactly "m"; any other word that is none of the port's
// options is ignored (with one line on standard error), and the game starts.
TEST(CommandLine, WordsThatAreNoOptionsAreIgnoredAndOnlyAFirstMIsGrey) {
  FixtureData data;
  TempFiles files;
  const std::string script = files.file("s.txt", "at 1 snap opening\nat 10 key esc\n");
  // The options shared by the cases. There is no --overwrite among them, so a picture left by the
  // case before has to be removed first.
  const std::vector<std::string> run = {
      "--headless", "--script", script, "--snap-dir", files.dir().string(), "--data", data.dir().string()};
  struct Case {
    const char* name;
    std::vector<std::string> before, after;  // the words before and after the headless run's options
    bool grey;
    const char* ignored;  // what the line on standard error names, or nothing when no word is ignored
  };
  // Only an exact "m" in first place gives grey. A second "m", or one after another word or after
  // the options, is ignored like any other word and is named in the message.
  const std::vector<Case> cases = {
      {"NoWords", {}, {}, false, nullptr},
      {"FirstM", {"m"}, {}, true, nullptr},
      {"FirstCapitalM", {"M"}, {}, false, "'M'"},
      {"DashM", {"-m"}, {}, false, "'-m'"},
      {"SlashM", {"/m"}, {}, false, "'/m'"},
      {"DoubleM", {"mm"}, {}, false, "'mm'"},
      {"AWord", {"foo"}, {}, false, "'foo'"},
      {"FirstMThenAWord", {"m", "foo"}, {}, true, "'foo'"},
      {"FirstMTwice", {"m", "m"}, {}, true, "'m'"},
      {"AWordThenM", {"foo", "m"}, {}, false, "'foo' 'm'"},
      {"MAfterTheOptions", {}, {"m"}, false, "'m'"},
      {"FirstMAndMoreAfterTheOptions", {"m"}, {"bar", "baz"}, true, "'bar' 'baz'"},
      {"ASingleDashWord", {"-fullscreen"}, {}, false, "'-fullscreen'"},
      {"TwoDashesAlone", {}, {"--"}, false, "'--'"},
  };
  const platform::Rgb c = fixture_palette(colour::kOpening);
  const int g = (30 * c.r + 59 * c.g + 11 * c.b + 50) / 100;
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.name);
    std::vector<std::string> args = cs.before;
    args.insert(args.end(), run.begin(), run.end());
    args.insert(args.end(), cs.after.begin(), cs.after.end());
    // Every case writes the same file. Removing it makes room for the new picture, and it also
    // keeps an old one from passing for the result of a run that wrote none.
    std::filesystem::remove(files.path("opening.png"));
    const ChildResult r = run_amoba(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, kFarewellUtf8);
    if (cs.ignored == nullptr) {
      EXPECT_EQ(r.err, "");
    } else {
      // The ignored words are named in the order of the command line, each in quotes with a space
      // between them. However many there are, they share one line, which the count of newlines
      // below confirms.
      EXPECT_EQ(r.err.rfind("amoba: ignored: " + std::string(cs.ignored) + " ", 0), 0u) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    const Rgba png = read_png(files.path("opening.png"));
    ASSERT_EQ(png.pixels.size(), 320u * 200u * 3u);
    EXPECT_EQ(png.pixels[0], platform::widen_6_to_8(static_cast<std::uint8_t>(cs.grey ? g : c.r)));
    EXPECT_EQ(png.pixels[2], platform::widen_6_to_8(static_cast<std::uint8_t>(cs.grey ? g : c.b)));
  }
}

TEST(CommandLine, HelpTellsWhatTheWordsMeanInPlainWords) {
  const ChildResult help = run_amoba({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: amoba [m] [options]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("only as the first argument, exactly\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Any other word that is no option is ignored"), std::string::npos) << help.out;
  // The player's options come first, the headless runner's last.
  EXPECT_LT(help.out.find("--controls"), help.out.find("--record"));
  // Compares where each name is first mentioned, so a mention of a headless option in the text
  // before the player's options would fail this as well.
  EXPECT_LT(help.out.find("--volume"), help.out.find("--headless"));
  for (const char* shown : {"(default: classic)", "(default: sharp)", "(default: 100)", "(default: filtered)",
                            "(default: the largest that fits)", "0.3 dB", "settings.conf"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  // None of the option parser's own notation.
  for (const char* jargon : {"INT", "TEXT", "Excludes", "Needs", "[1 - 16]", "-h,"}) {
    // The whole help is searched, so these pieces of notation may not turn up in a description
    // either.
    EXPECT_EQ(help.out.find(jargon), std::string::npos) << jargon << "\n" << help.out;
  }
  std::istringstream lines(help.out);
  // The length is counted in bytes without the newline, so a letter outside ASCII counts as more
  // than one.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << line;
}

// A word that starts with "--" and is none of the options is a mistyped one: a usage error naming the
// nearest option, before anything starts.
TEST(CommandLine, MistypedOptionsAreUsageErrorsNamingTheNearest) {
  struct Case {
    std::vector<std::string> args;
    // Null where the message has to refuse the option but no particular suggestion is expected of
    // it.
    const char* nearest;
  };
  // The mistakes cover a letter left out, letters swapped, a wrong letter and a name broken off.
  // They also stand behind "m", behind a valid option and with a value attached by '=', and are
  // found in each place.
  const std::vector<Case> cases = {
      {{"--fulscreen"}, "--fullscreen"}, {{"--volum=3"}, "--volume"},
      {{"m", "--scal", "2"}, "--scale"}, {{"--contorls", "comfort"}, "--controls"},
      {{"--hedless"}, "--headless"},     {{"--no-aspekt"}, "--no-aspect"},
      {{"--vers"}, "--version"},         {{"--mute", "--grey=yes"}, nullptr},
  };
  for (const Case& c : cases) {
    const ChildResult r = run_amoba(c.args);
    EXPECT_EQ(r.code, 64) << c.args.front() << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("amoba: '", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("is no option"), std::string::npos) << r.err;
    if (c.nearest != nullptr) {
      // The space after the name makes the match end there, so a longer option that begins with
      // the same letters would not be accepted.
      EXPECT_NE(r.err.find(std::string("the nearest is ") + c.nearest + " "), std::string::npos) << r.err;
    }
    // A single line: a value left over from the mistyped option, such as the "2" after "--scal",
    // brings no second complaint.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(CommandLine, NearestOption) {
  const std::vector<std::string> names = {"--fullscreen", "--filter", "--scale", "--speaker", "--script"};
  // Calls the function directly with a small list, so the result does not depend on which options
  // the program has at the moment.
  EXPECT_EQ(app::nearest_option("--ful", names), "--fullscreen");
  EXPECT_EQ(app::nearest_option("--fitler", names), "--filter");
  // The value after '=' has no part in the comparison and is not in the answer.
  EXPECT_EQ(app::nearest_option("--scael=2", names), "--scale");
  // Both "--scale" and "--script" begin with "--sc", so the order of the list decides.
  EXPECT_EQ(app::nearest_option("--sc", names), "--scale");  // the first it begins
  // With no names to choose from the answer is an empty string, not an error.
  EXPECT_EQ(app::nearest_option("--x", {}), "");
}

TEST(CommandLine, OutputThatCannotBeWrittenIsAnError) {
  FixtureData data;
  TempFiles files;
  const std::string script = files.file("s.txt", "at 0 snap x\nat 10 key esc\n");
  // A directory cannot be opened as a file for writing, so this makes the snapshot fail while its
  // folder exists and can be written to. That case ends with 74, whereas a snapshot folder that
  // does not exist is a usage error with 64.
  std::filesystem::create_directory(files.dir() / "x.png");  // the snapshot's name is taken by a directory
  const ChildResult snap = run_amoba(
      {"--headless", "--script", script, "--snap-dir", files.dir().string(), "--data", data.dir().string()});
  EXPECT_EQ(snap.code, 74);
  EXPECT_NE(snap.err.find("x.png"), std::string::npos) << snap.err;
  const ChildResult trace = run_amoba({"--headless", "--script", script, "--trace",
                                       "/nonexistent/dir/t.jsonl", "--data", data.dir().string()});
  EXPECT_EQ(trace.code, 74);
  EXPECT_NE(trace.err.find("/nonexistent/dir/t.jsonl"), std::string::npos) << trace.err;
}

TEST(CommandLine, HeadlessWavRecordsTheSpeaker) {
  FixtureData data;
  TempFiles files;
  // The space at 10 drops a piece during the game. The two Escs at 1000 and 1100 then set the
  // length of the recording.
  const std::string script =
      files.file("s.txt", "at 0 key j\nat 10 key space\nat 1000 key esc\nat 1100 key esc\n");
  const std::string wav = files.path("run.wav");
  const ChildResult r = run_amoba(
      {"--headless", "--script", script, "--wav", wav, "--speaker", "raw", "--data", data.dir().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string bytes = read_file(wav);
  // The 44 bytes are the header of a plain PCM WAV file. This stops the test on a shorter file,
  // because substr throws when it starts past the end of a string.
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  // 1.1 s of 16-bit mono at 48 kHz, the run's length on the virtual clock.
  EXPECT_GT(bytes.size(), 44u + 2u * 48000u);
}

TEST(CommandLine, DataDirectorySearch) {
  FixtureData data;
  TempFiles files;
  // The description's text serves as a mark: the trace repeats it, and so tells which directory
  // the data came from.
  data.write("ismer.doc", std::string("fixture text\r\n"));
  const std::string script = files.file("s.txt", "at 0 key i\nat 10 key esc\n");
  const std::string trace = files.path("t.jsonl");
  // The current directory holds the data files: they are taken.
  ChildSetup in_data;
  in_data.cwd = data.dir();
  EXPECT_EQ(run_amoba({"--headless", "--script", script, "--trace", trace}, in_data).code, 0);
  // The trace has to be read here, before the next run writes to the same path.
  EXPECT_NE(read_file(trace).find(R"("text":"fixture text")"), std::string::npos);
  // An empty current directory: the data beside the program (the build tree's copy of data/).
  ChildSetup elsewhere;
  elsewhere.cwd = files.dir();
  EXPECT_EQ(run_amoba({"--headless", "--script", script, "--trace", trace}, elsewhere).code, 0);
  const std::string real = read_file(trace);
  EXPECT_NE(real.find(R"("ev":"description")"), std::string::npos);
  // A description was shown, but not the fixture's, so the data did come from another place.
  EXPECT_EQ(real.find("fixture text"), std::string::npos);
}

// Without --data, the first place that holds any data file is the data directory, and each file is read from
// it as from a directory named with --data: a file missing there ends the game as the game ends on it.
TEST(CommandLine, ADataDirectoryWithAFileMissingIsReadAsWithData) {
  struct Case {
    const char* name;
    const char* missing;
    int code;
    std::string out;  // standard output exactly
    const char* err;  // a piece of standard error, or nothing when it is empty
  };
  // A missing file of result pictures ends the run with 2 and a runtime error on standard output.
  // The other files end it with 3 and leave standard output empty.
  const std::vector<Case> cases = {
      {"ResultPictures", "nyert.sc", 2, "Runtime error 002 at nyert.sc:0.\n",
       "nyert.sc: cannot open the result pictures file: No such file or directory\n"},
      {"Palette", "dirmegos.col", 3, "", "dirmegos.col"},
      {"OpeningPicture", "fokep.tom", 3, "", "fokep.tom"},
      {"MenuPicture", "menu.tom", 3, "", "menu.tom"},
  };
  TempFiles files;
  const std::string script = files.file("s.txt", "at 0 key j\nat 10 key esc\nat 20 key esc\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that exactly one file is missing at a time and the others
    // still mark the place as the data directory.
    FixtureData data;
    std::filesystem::remove(data.dir() / c.missing);
    ChildSetup in_data;
    in_data.cwd = data.dir();
    // The same directory is reached in two ways, found as the current directory and named with
    // --data. Exit code and both outputs must agree to the letter, so the messages have to give
    // the same full path in both runs.
    const ChildResult found = run_amoba({"--headless", "--script", script}, in_data);
    const ChildResult named = run_amoba({"--headless", "--script", script, "--data", data.dir().string()});
    EXPECT_EQ(found.code, c.code) << found.err;
    EXPECT_EQ(found.out, c.out);
    if (c.err == nullptr) {
      EXPECT_EQ(found.err, "");
    } else {
      EXPECT_NE(found.err.find((data.dir() / c.err).string()), std::string::npos) << found.err;
    }
    // This message belongs to a search that found no place at all. Seeing it here would mean that
    // a directory with one file missing had been passed over.
    EXPECT_EQ(found.err.find("cannot find the data files"), std::string::npos) << found.err;
    EXPECT_EQ(named.code, found.code);
    EXPECT_EQ(named.out, found.out);
    EXPECT_EQ(named.err, found.err);
  }
}

// A current directory that holds no data file is passed over; when no place holds any, the places are listed,
// each once.
TEST(CommandLine, NoPlaceHoldsAnyDataFile) {
  TempFiles files;
  // The program is copied to prefix/bin, away from the data in the build tree. The two levels are
  // needed because one of the places searched, prefix/share/amoba, is reached from the program's
  // own directory.
  const std::filesystem::path bin = files.dir() / "prefix" / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(AMOBA_BINARY, bin / "amoba");
  const std::filesystem::path home = files.dir() / "home";
  std::filesystem::create_directories(home);
  // The current directory is not empty but holds nothing the game knows, so merely having files
  // does not make it a data directory.
  std::ofstream(home / "notes.txt") << "not a data file\n";
  const std::string script = files.file("s.txt", "at 0 key esc\n");
  ChildSetup setup;
  setup.cwd = home;
  // All three variables lead to home/amoba, and the last does so twice, once with a slash at the
  // end. The place must still be listed once, so the program has to recognise different spellings
  // of one path.
  setup.env = {{"HOME", home.string()},
               {"XDG_DATA_HOME", home.string()},
               {"XDG_DATA_DIRS", home.string() + ":" + home.string() + "/"}};
  setup.program = bin / "amoba";
  // With the data installed in the directory built into the program the search would succeed, and
  // there would be no list to check.
  if (std::filesystem::exists(AMOBA_DATADIR)) GTEST_SKIP() << "the data is installed in " << AMOBA_DATADIR;
  const ChildResult none = run_amoba({"--headless", "--script", script}, setup);
  EXPECT_EQ(none.code, 3);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err.rfind("amoba: cannot find the data files: none of dirmegos.col, ", 0), 0u) << none.err;
  for (const std::filesystem::path& place : {home, bin / "data", files.dir() / "prefix" / "share" / "amoba",
                                             home / "amoba", std::filesystem::path(AMOBA_DATADIR)}) {
    // The line is matched from newline to newline. Without the closing one the entry for home
    // would also be found inside the longer entry for home/amoba.
    const std::string line = "\n  " + place.string() + "\n";
    const auto at = none.err.find(line);
    EXPECT_NE(at, std::string::npos) << place << "\n" << none.err;
    // Looks for a second copy behind the first. If there was no first, npos + 1 wraps round to 0
    // and the search finds nothing again, so only the check above fails.
    EXPECT_EQ(none.err.find(line, at + 1), std::string::npos) << "twice: " << place << "\n" << none.err;
  }
  EXPECT_NE(none.err.find("--data DIR"), std::string::npos) << none.err;
}

// The program copied to a directory without data beside it: the XDG directories, then nothing at all.
TEST(CommandLine, DataDirectorySearchBeyondTheProgram) {
  TempFiles files;
  const std::filesystem::path bin = files.dir() / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::copy_file(AMOBA_BINARY, bin / "amoba");
  const std::filesystem::path home = files.dir() / "home";
  std::filesystem::create_directories(home);
  const std::string script = files.file("s.txt", "at 0 key i\nat 10 key esc\n");
  const std::string trace = files.path("t.jsonl");
  // Runs the copied program from a home without data, with the given variables on top. All runs
  // write the same trace, so each one is read before the next is started.
  auto run = [&](const std::map<std::string, std::string>& env) {
    ChildSetup setup;
    setup.cwd = home;
    setup.env = env;
    setup.env["HOME"] = home.string();
    // Keeps the XDG directories of the machine that runs the tests out of the search. A call that
    // passes one of them in env depends on that value still reaching the program.
    setup.unset = {"XDG_DATA_HOME", "XDG_DATA_DIRS"};
    setup.program = bin / "amoba";
    return run_amoba({"--headless", "--script", script, "--trace", trace}, setup);
  };
  // The two fixtures differ in their description text, and the trace shows which of them was read.
  FixtureOptions in_home;
  in_home.description = std::string("from the data home\r\n");
  FixtureData data_home(in_home);
  std::filesystem::create_directories(files.dir() / "xdg");
  // The search looks for a folder named amoba inside the XDG directory. A link gives the fixture
  // that name without copying its files.
  std::filesystem::create_directory_symlink(data_home.dir(), files.dir() / "xdg" / "amoba");
  FixtureOptions in_dirs;
  in_dirs.description = std::string("from the data dirs\r\n");
  FixtureData data_dirs(in_dirs);
  std::filesystem::create_directories(files.dir() / "dirs");
  std::filesystem::create_directory_symlink(data_dirs.dir(), files.dir() / "dirs" / "amoba");

  EXPECT_EQ(run({{"XDG_DATA_HOME", (files.dir() / "xdg").string()}}).code, 0);
  EXPECT_NE(read_file(trace).find("from the data home"), std::string::npos);
  // The first directory of the list does not exist, so this also shows that the search goes on to
  // the next entry.
  EXPECT_EQ(run({{"XDG_DATA_DIRS", "/nonexistent:" + (files.dir() / "dirs").string()}}).code, 0);
  EXPECT_NE(read_file(trace).find("from the data dirs"), std::string::npos);
  if (!std::filesystem::exists(AMOBA_DATADIR)) {
    const ChildResult none = run({{"XDG_DATA_DIRS", "/nonexistent"}});
    EXPECT_EQ(none.code, 3);
    EXPECT_NE(none.err.find("cannot find the data files"), std::string::npos) << none.err;
    // With XDG_DATA_HOME unset its place is taken by .local/share under HOME, as the XDG
    // convention has it, and that path must appear among the places listed.
    EXPECT_NE(none.err.find((home / ".local/share/amoba").string()), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("--data"), std::string::npos) << none.err;
  }
}

// --- Links: a recording shared as a link to the page, and the link replayed where a file would be.

const std::string kShortGame =
    "# a recorded session\nclock 10:20:30.40\ncontrols classic\n"
    "at 0 key j\nat 1000 key +\nat 1000 key space\nat 3000 key esc\nat 4000 key esc\n";

TEST(CommandLine, ShareMakesALinkThatReplaysAsTheRecordingDoes) {
  FixtureData data;
  TempFiles files;
  const std::string recording = files.file("rec.txt", kShortGame);
  const ChildResult shared = run_amoba({"--share", recording});
  ASSERT_EQ(shared.code, 0) << shared.err;
  EXPECT_EQ(shared.out.rfind("http://127.0.0.1:8000/#r=", 0), 0u) << shared.out;
  ASSERT_EQ(shared.out.back(), '\n');
  EXPECT_TRUE(shared.err.empty()) << shared.err;
  const std::string link = shared.out.substr(0, shared.out.size() - 1);
  // The '#' and all that follows it. The recording is carried entirely in this part, so it stays
  // the same whatever site stands before it.
  const std::string fragment = link.substr(link.find('#'));

  const ChildResult elsewhere = run_amoba({"--share", recording, "--site", "https://example.org/amoba/"});
  EXPECT_EQ(elsewhere.out, "https://example.org/amoba/" + fragment + "\n");
  // A link shared again, to another site, carries the same recording.
  EXPECT_EQ(run_amoba({"--share", link, "--site", "https://example.org/amoba/"}).out, elsewhere.out);

  // Replays a recording given in any form and returns its trace, under a file name of its own so
  // that no run writes over another's. The checks are EXPECTs because googletest's ASSERTs return
  // without a value and cannot be used in a function that returns one.
  const auto trace_of = [&](const std::string& script, const std::string& name) {
    const ChildResult r = run_amoba(
        {"--headless", "--script", script, "--trace", files.path(name), "--data", data.dir().string()});
    EXPECT_EQ(r.code, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out, kFarewellUtf8) << name;
    return read_file(files.path(name));
  };
  const std::string expected = trace_of(recording, "file.jsonl");
  // Makes sure that the trace compared below contains a real move. The '+' in the recording moves
  // the marker from column 1 to column 2 before the space drops the piece, so a replay that lost
  // that key would show as well.
  EXPECT_NE(expected.find(R"("ev":"drop","side":"player","col":2)"), std::string::npos) << expected;
  EXPECT_EQ(trace_of(link, "link.jsonl"), expected);
  EXPECT_EQ(trace_of(fragment, "fragment.jsonl"), expected);
  // Without the '#' the link's value alone is still recognised and is not taken for the name of a
  // file.
  EXPECT_EQ(trace_of(fragment.substr(1), "value.jsonl"), expected);
  // A link too long for a command line is given in a file, as copied from the page.
  EXPECT_EQ(trace_of(files.file("link.txt", link + "\r\n"), "in-file.jsonl"), expected);
}

TEST(CommandLine, ABadLinkOrABadRecordingToShareIsAUsageError) {
  TempFiles files;
  const std::string recording = files.file("rec.txt", kShortGame);
  const ChildResult shared = run_amoba({"--share", recording});
  ASSERT_EQ(shared.code, 0) << shared.err;
  const std::string link = shared.out.substr(0, shared.out.size() - 1);
  std::string damaged = link;
  // Replaces one character near the end by another letter. The test for 'A' makes sure that it
  // really changes: an 'A' becomes 'B' and anything else becomes 'A'. The length stays the same,
  // so the link counts as damaged and not as cut short.
  damaged[damaged.size() - 10] = damaged[damaged.size() - 10] == 'A' ? 'B' : 'A';
  const std::string cut = link.substr(0, link.size() - 12);
  const std::string bad = files.file("bad.txt", "clock 10:00:00.00\nat 0 key f99\n");
  // 2^20 characters and a newline make 1048577 bytes, one more than the limit of 1048576. The text
  // is a single comment line, so its length is the only thing to refuse.
  const std::string big = files.file("big.txt", std::string(std::size_t{1} << 20, '#') + "\n");
  const std::string damaged_in_file = files.file("damaged.txt", damaged + "\n");
  struct Case {
    std::vector<std::string> args;
    std::string says;  // the message on standard error begins with it
  };
  // A bad link is reported in the same words for --script, --replay and --share, and when it was
  // read from a file that file is named first. For options that exclude each other only the start
  // is checked, since the message may begin with either of them.
  const std::vector<Case> cases = {
      {{"--headless", "--script", cut}, "amoba: the link is cut short: "},
      {{"--headless", "--script", damaged}, "amoba: the link is damaged: "},
      {{"--replay", cut}, "amoba: the link is cut short: "},
      {{"--headless", "--script", damaged_in_file},
       "amoba: " + damaged_in_file + ": the link in it is damaged: "},
      {{"--share", bad}, "amoba: " + bad + ":2: unknown key 'f99'"},
      {{"--share", files.path("none.txt")}, "amoba: " + files.path("none.txt") + ": cannot open the script"},
      {{"--share", big},
       "amoba: --share: " + big + ": the recording is longer than 1048576 bytes, the most a link"},
      {{"--share", cut}, "amoba: the link is cut short"},
      {{"--share", recording, "--site", "ftp://example.org/"},
       "amoba: --site: 'ftp://example.org/' is no address"},
      {{"--share", recording, "--site", "http://example.org/#x"}, "amoba: --site: "},
      {{"--site", "http://example.org/"}, "amoba: --site requires --share"},
      {{"--share", recording, "--headless", "--script", recording}, "amoba: --"},
      {{"--share", recording, "--replay", recording}, "amoba: --"},
  };
  for (const auto& c : cases) {
    const ChildResult r = run_amoba(c.args);
    EXPECT_EQ(r.code, 64) << c.args.front() << " " << c.args.back() << "\n" << r.err;
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// Without a display the program's own lines are all that reaches standard error: no video driver's line
// (Wayland's about XDG_RUNTIME_DIR) comes before them, whichever drivers SDL tries.
TEST(CommandLine, WithoutADisplay) {
  // A display that no server has, and none starts on while the program looks for it.
  const testing_support::UnusedDisplay display;
  // The object holds its display number for as long as it lives, so it has to stay in scope until
  // both runs are over. An empty name means that no number could be held.
  ASSERT_FALSE(display.name().empty()) << "no display number could be held";
  ChildSetup x11_only;
  // The video drivers' probes keep memory they never free, as the window stack does (leak_guard.h).
  x11_only.env = {
      {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.name()}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  x11_only.unset = {"WAYLAND_DISPLAY"};
  // Here SDL picks the driver itself, with no display to find and no XDG_RUNTIME_DIR, the
  // situation in which Wayland's own complaint would appear.
  ChildSetup any_driver;
  any_driver.env = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  any_driver.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"};
  for (const ChildSetup& setup : {x11_only, any_driver}) {
    // No arguments, so this is an ordinary run that wants a window and fails on opening it.
    const ChildResult r = run_amoba({}, setup);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "Error installing TestDriver\n");
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_GT(r.err.size(), 40u) << r.err;  // the reason as well
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("amoba: ", 0), 0u) << r.err;
  }
}

// A headless run never reads or writes the settings file: a damaged one says nothing, and none is made.
TEST(CommandLine, HeadlessSetupsLeaveTheSettingsAlone) {
  TempFiles files;
  FixtureData data;
  const std::string script = files.file("s.txt", "at 0 key esc\n");
  // Only named, not created, so that finding it after the run would prove that the program had
  // written there.
  const std::filesystem::path config = files.dir() / "config";
  ChildSetup setup;
  setup.env = {{"XDG_CONFIG_HOME", config.string()}};
  ChildResult r = run_amoba({"--headless", "--script", script, "--data", data.dir().string()}, setup);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(std::filesystem::exists(config)) << "no settings written";
  // The file now exists with a volume that is no number. Reading it would bring a complaint, so
  // the empty standard error of the next run shows that it was not opened for its settings.
  std::filesystem::create_directories(config / "amoba");
  { std::ofstream(config / "amoba" / "settings.conf") << "volume = loud\ncontrols = comfort\n"; }
  r = run_amoba({"--headless", "--script", script, "--data", data.dir().string()}, setup);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "") << "the damaged file is not read";
}

}  // namespace
}  // namespace flow_test
