#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/icon.h"
#include "texts/texts.h"

namespace {

namespace fs = std::filesystem;

// The root of the source tree, set by the build. Files generated by the build are instead looked
// up beside AMOBA_BINARY.
const fs::path kSource = AMOBA_SOURCE_DIR;

// The PNG's pixels as ARGB, or empty when it is no 8-bit RGBA picture of `size` x `size`.
std::vector<std::uint32_t> read_rgba(const fs::path& p, unsigned size = backends::common::kIconSize) {
  // Binary mode matters where text and binary streams differ, since the picture must reach libpng
  // byte for byte.
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (f == nullptr) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint32_t> out;
  // libpng reports an error by jumping back to this point, so a damaged file ends here: the libpng
  // structures and the file are released and the caller gets an empty picture.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return {};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const auto w = png_get_image_width(png, info);
  const auto h = png_get_image_height(png, info);
  // No conversion is asked of libpng, so the loop below can rely on four bytes a pixel only for
  // this exact format. Another size, depth or colour type leaves the result empty.
  if (w == size && h == size && png_get_bit_depth(png, info) == 8 &&
      png_get_color_type(png, info) == PNG_COLOR_TYPE_RGBA) {
    std::vector<png_byte> row(w * 4);
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, row.data(), nullptr);
      for (png_uint_32 x = 0; x < w; ++x) {
        const png_byte* px = &row[x * 4];
        // PNG stores red, green, blue, alpha, while the drawing has alpha in the top byte. The
        // bytes 10 20 30 FF, in hexadecimal, become FF102030.
        out.push_back((std::uint32_t{px[3]} << 24) | (std::uint32_t{px[0]} << 16) |
                      (std::uint32_t{px[1]} << 8) | px[2]);
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

TEST(Packaging, IconFilesAreTheWindowsIconAtEachSize) {
  // packaging/icons/ is made by tools/make_icon from the same drawing (amoba_icon FILE SIZE, amoba_icon FILE
  // svg); remake it when the drawing changes.
  const auto file = read_rgba(kSource / "packaging" / "icons" / "64" / "amoba.png");
  // This must stop the test on a difference, because std::equal below reads as many pixels from
  // the drawing as the file has. It also catches the empty result of a failed read.
  ASSERT_EQ(file.size(), backends::common::icon_pixels().size());
  EXPECT_TRUE(std::equal(file.begin(), file.end(), backends::common::icon_pixels().begin()));
  // Size 64 is read a second time to compare it with the sized call, so the drawing made with and
  // without a size argument must agree.
  for (const int size : {64, 128, 256}) {
    const auto png = read_rgba(kSource / "packaging" / "icons" / std::to_string(size) / "amoba.png",
                               static_cast<unsigned>(size));
    EXPECT_EQ(png, backends::common::icon_pixels(size)) << size;
  }
  // The scalable one is a picture of the same size, with the pieces of the drawing.
  const std::string svg = backends::common::icon_svg();
  EXPECT_NE(svg.find("viewBox='0 0 64 64'"), std::string::npos) << svg;
  // The sum is 61 line ends, so a drawing with a line more or less fails here.
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n'), 2 + 2 + 7 * 8 + 1) << svg;
}

TEST(Packaging, DesktopEntryStartsTheProgramWithItsIcon) {
  std::ifstream in(kSource / "packaging" / "amoba.desktop");
  ASSERT_TRUE(in);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  // Searching backwards from position 0 can match only at the very start, so this asks that the
  // group header be the first line.
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  // Each entry has a line end on both sides so that only a whole line matches; Exec with an
  // argument added would fail. The name is split after \x91 because the letters b and a are
  // hexadecimal digits and would be read as part of the escape.
  for (const char* line :
       {"\nType=Application\n",
        "\nName=Dirmeg\xC3\xB3s am\xC5\x91"
        "ba\n",
        "\nExec=amoba\n", "\nIcon=amoba\n", "\nTerminal=false\n", "\nCategories=Game;BoardGame;\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

TEST(Packaging, InstallPutsEverythingWhereADesktopLooks) {
  // The process number keeps test runs at the same time out of each other's folder, and the
  // removal clears what an earlier process with that number left.
  const fs::path prefix = fs::temp_directory_path() / ("amoba-install-test-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  // The program lies at the top of the build tree.
  const fs::path build = fs::path(AMOBA_BINARY).parent_path();
  const std::string cmd =
      "cmake --install '" + build.string() + "' --prefix '" + prefix.string() + "' > /dev/null";
  // The later checks make sense only on a finished install, so a failure here ends the test.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_TRUE(fs::exists(prefix / "bin" / "amoba"));
  EXPECT_TRUE(fs::exists(prefix / "share" / "applications" / "amoba.desktop"));
  for (const char* icon : {"64x64/apps/amoba.png", "128x128/apps/amoba.png", "256x256/apps/amoba.png",
                           "scalable/apps/amoba.svg"}) {
    EXPECT_TRUE(fs::exists(prefix / "share" / "icons" / "hicolor" / icon)) << icon;
  }
  EXPECT_TRUE(fs::exists(prefix / "share" / "metainfo" / "org.example.amoba.metainfo.xml"));
  // The documents the manual page names.
  for (const char* doc : {"README.md", "headless.md", "exit-codes.md", "copyright"}) {
    EXPECT_TRUE(fs::exists(prefix / "share" / "doc" / "amoba" / doc)) << doc;
  }
  EXPECT_TRUE(fs::is_directory(prefix / "share" / "amoba"));
  for (const auto& entry : fs::directory_iterator(kSource / "data")) {
    // Hidden files such as .gitkeep are not installed. The walk does not go into subfolders, so a
    // folder such as en is checked by its name alone.
    if (entry.path().filename().string().front() == '.') continue;
    EXPECT_TRUE(fs::exists(prefix / "share" / "amoba" / entry.path().filename())) << entry.path().filename();
  }
  // The installed program finds its data where a desktop's data directories lead, started from elsewhere.
  {
    // The inner block closes the file, which puts the script on disk before the program is started
    // to read it.
    std::ofstream script(prefix / "quit.txt");
    script << "at 1000 key esc\nat 2000 key esc\n";
  }
  // The user's data home is removed from the environment and HOME points into the prefix, so data
  // of the person running the test cannot stand in for the installed files. Starting in the root
  // folder rules out a lucky find in the working directory.
  const std::string run = "cd / && env -u XDG_DATA_HOME XDG_DATA_DIRS='" + (prefix / "share").string() +
                          "' HOME='" + prefix.string() + "' '" + (prefix / "bin" / "amoba").string() +
                          "' --headless --script '" + (prefix / "quit.txt").string() + "' > '" +
                          (prefix / "out.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(run.c_str()), 0) << run;
  std::ifstream out(prefix / "out.txt");
  std::stringstream text;
  text << out.rdbuf();
  // The farewell is looked for as well as the exit code, to show that the program went through to
  // its normal end. No language is given, so the Hungarian text is expected.
  EXPECT_NE(text.str().find(std::string(texts::hungarian().farewell)), std::string::npos) << text.str();
  fs::remove_all(prefix);
}

// Runs a shell command line; its exit code, and what it wrote on both outputs in `out`.
int shell(const std::string& command, std::string& out) {
  // The string is emptied first, so a caller may use one for several commands and see the output
  // of the latest alone.
  out.clear();
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  // -1 cannot be confused with an exit code, which lies between 0 and 255.
  if (pipe == nullptr) return -1;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The output has been read to its end before this wait; a command with more output than the pipe
  // holds would otherwise block on writing and never finish.
  const int status = ::pclose(pipe);
  // An end by signal is given as 128 plus its number, as shells do: signal 11 becomes 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Single quotes keep spaces and dollar signs in a path from being interpreted by the shell. The
// path itself must hold no single quote, which would end the quoting early.
std::string quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

// An installed program, wherever its prefix is, finds the data installed with it from any working directory,
// whatever the XDG variables say, and through a symbolic link too; the install holds only the data files.
TEST(Packaging, InstalledProgramFindsItsDataWhereverItsPrefixIs) {
  const fs::path root = fs::temp_directory_path() / ("amoba-anywhere-test-" + std::to_string(getpid()));
  fs::remove_all(root);
  // The space in the folder name is deliberate: the program has to cope with it when it works out
  // where its data lies.
  const fs::path prefix = root / "some where" / "opt";
  const fs::path build = fs::path(AMOBA_BINARY).parent_path();
  std::string log;
  ASSERT_EQ(shell("cmake --install " + quoted(build) + " --prefix " + quoted(prefix), log), 0) << log;

  std::vector<std::string> installed;
  for (const auto& entry : fs::directory_iterator(prefix / "share" / "amoba")) {
    installed.push_back(entry.path().filename().string());
  }
  std::vector<std::string> data;
  for (const auto& entry : fs::directory_iterator(kSource / "data")) {
    if (entry.path().filename().string().front() != '.') data.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so both lists are sorted before they are
  // compared. Comparing whole lists also finds a file installed in excess, which a check for
  // existence would miss.
  std::sort(installed.begin(), installed.end());
  std::sort(data.begin(), data.end());
  EXPECT_EQ(installed, data) << "only the data files, no .gitkeep";

  // A data home whose amoba/ holds a broken result pictures file and a description of its own.
  const fs::path hostile = root / "hostile";
  fs::create_directories(hostile / "amoba");
  // These unnamed streams close at the end of their statements, so the files are complete before
  // the program runs.
  std::ofstream(hostile / "amoba" / "nyert.sc") << "x";
  std::ofstream(hostile / "amoba" / "ismer.doc") << "hostile text\r\n";
  std::ofstream(root / "a-file") << "x";
  const fs::path cwd = root / "elsewhere";
  fs::create_directories(cwd);
  fs::create_directories(root / "links");
  // No share folder lies beside the folder of this link, so a program that looked relative to the
  // link, not to its target, would not find the installed data.
  fs::create_symlink(prefix / "bin" / "amoba", root / "links" / "amoba");
  // The i key is there to bring up the description, whose text can show which data folder was
  // used; the two Esc keys then lead out of the program.
  std::ofstream(root / "s.txt") << "at 0 key i\nat 10 key esc\nat 20 key esc\n";

  struct Case {
    const char* name;
    // Inserted unquoted into the command, so that it can hold several assignments or options;
    // values that need quotes bring their own.
    std::string env;  // for env(1)
    fs::path program;
  };
  const std::vector<Case> cases = {
      {"DataHomeWithBrokenData", "XDG_DATA_HOME=" + quoted(hostile), prefix / "bin" / "amoba"},
      {"DataDirsWithBrokenData", "XDG_DATA_DIRS=" + quoted(hostile), prefix / "bin" / "amoba"},
      {"RelativeDataHome", "XDG_DATA_HOME=share XDG_DATA_DIRS=share", prefix / "bin" / "amoba"},
      {"DataHomeIsAFile", "XDG_DATA_HOME=" + quoted(root / "a-file"), prefix / "bin" / "amoba"},
      {"NoHomeAtAll", "-u HOME -u XDG_DATA_HOME -u XDG_DATA_DIRS", prefix / "bin" / "amoba"},
      {"ThroughASymbolicLink", "XDG_DATA_HOME=" + quoted(hostile), root / "links" / "amoba"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path trace = root / "t.jsonl";
    // Without this, a run that writes no trace could pass on the trace of the case before it.
    fs::remove(trace);
    std::string out;
    const int code = shell("cd " + quoted(cwd) + " && env " + c.env + " " + quoted(c.program) +
                               " --headless --script " + quoted(root / "s.txt") + " --trace " + quoted(trace),
                           out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find(std::string(texts::hungarian().farewell)), std::string::npos) << out;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    // The description must really have been shown, or the next check would pass merely because no
    // text was read at all.
    EXPECT_NE(text.str().find(R"("ev":"description")"), std::string::npos);
    EXPECT_EQ(text.str().find("hostile"), std::string::npos) << "the hostile data home was read";
  }
  fs::remove_all(root);
}

// Gives the file's bytes unchanged, and an empty string when it cannot be opened; callers that
// would pass on empty text have to check for it.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The Debian package of this build: the program, the data files, the menu entry, the icon, the manual page
// and the copyright file; its dependencies found from the program's libraries; and, unpacked anywhere, the
// program runs from any directory.
TEST(Packaging, DebianPackageHoldsTheGameAndRunsFromAnyDirectory) {
  const fs::path root = fs::temp_directory_path() / ("amoba-deb-test-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "out");
  const fs::path build = fs::path(AMOBA_BINARY).parent_path();
  // The other tests run from this build tree meanwhile: CPack on the tree itself would build it first (its
  // preinstall step), relinking the programs under test. The package is made from an install of the tree,
  // which builds nothing, with the tree's own package settings.
  const auto program_time = fs::last_write_time(AMOBA_BINARY);
  // This link leads to the running test program itself, so its time shows whether packaging
  // relinked the tests.
  const auto tests_time = fs::last_write_time("/proc/self/exe");
  std::string log;
  // DESTDIR is put in front of the configured install prefix, so the stage folder holds the tree
  // as it would lie under the root of a system.
  ASSERT_EQ(shell("DESTDIR=" + quoted(root / "stage") + " cmake --install " + quoted(build), log), 0) << log;
  {
    // The tree's settings are included first so that the lines after them win. The empty project
    // list keeps CPack from installing the build itself, and the staged folder is mapped to the
    // root. The prefix is / because the staged paths already contain the real one; another would
    // be added in front of them.
    std::ofstream config(root / "package.cmake");
    config << "include(\"" << (build / "CPackConfig.cmake").string() << "\")\n"
           << "set(CPACK_INSTALL_CMAKE_PROJECTS \"\")\n"
           << "set(CPACK_INSTALLED_DIRECTORIES \"" << (root / "stage").string() << ";/\")\n"
           << "set(CPACK_PACKAGING_INSTALL_PREFIX /)\n";
  }
  ASSERT_EQ(
      shell("cpack -G DEB --config " + quoted(root / "package.cmake") + " -B " + quoted(root / "out"), log),
      0)
      << log;
  EXPECT_EQ(fs::last_write_time(AMOBA_BINARY), program_time) << "the program was rebuilt";
  EXPECT_EQ(fs::last_write_time("/proc/self/exe"), tests_time) << "the tests were rebuilt";
  fs::path deb;
  // The package is found by its extension, so the test need not know how version and architecture
  // enter the file name.
  for (const auto& entry : fs::directory_iterator(root / "out")) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty()) << log;
  std::string field;
  // With several fields asked for, dpkg-deb prints each with its name, which is why the checks
  // below look for the name as well as the value.
  ASSERT_EQ(shell("dpkg-deb -f " + quoted(deb) + " Package Section Depends", field), 0) << field;
  EXPECT_NE(field.find("Package: amoba\n"), std::string::npos) << field;
  EXPECT_NE(field.find("Section: games\n"), std::string::npos) << field;
  // The opening bracket after each name asks for a dependency with a version condition, not just
  // the library's name.
  std::vector<std::string> libraries = {"libc6 (", "libpng16-16 ("};
#ifdef AMOBA_HAVE_SDL
  libraries.push_back("libsdl2-2.0-0 (");
#else
  EXPECT_EQ(field.find("libsdl2"), std::string::npos) << "a build without the window needs no SDL\n" << field;
#endif
  for (const std::string& library : libraries) {
    EXPECT_NE(field.find(library), std::string::npos) << field;
  }

  const fs::path unpacked = root / "unpacked";
  ASSERT_EQ(shell("dpkg-deb -x " + quoted(deb) + " " + quoted(unpacked), log), 0) << log;
  fs::path program;
  // The data and document folders are called amoba too, so only a regular file of that name counts
  // as the program.
  for (const auto& entry : fs::recursive_directory_iterator(unpacked)) {
    if (entry.path().filename() == "amoba" && entry.is_regular_file()) program = entry.path();
  }
  ASSERT_FALSE(program.empty());
  // Going up from the program finds the data without assuming which prefix the package was built
  // with.
  const fs::path share = program.parent_path().parent_path() / "share";
  std::vector<std::string> installed;
  for (const auto& entry : fs::directory_iterator(share / "amoba"))
    installed.push_back(entry.path().filename().string());
  std::sort(installed.begin(), installed.end());
  // A fixed list, unlike the install test's comparison with the source folder: a data file added
  // to or taken from the package has to be entered here too. The folder en counts as one name.
  EXPECT_EQ(installed, (std::vector<std::string>{"dirmegos.col", "en", "fokep.tom", "ismer.doc", "menu.tom",
                                                 "nyert.sc", "small.fnt", "tabla.tom", "triplex.fnt"}));
  std::vector<std::string> english;
  for (const auto& entry : fs::directory_iterator(share / "amoba" / "en"))
    english.push_back(entry.path().filename().string());
  std::sort(english.begin(), english.end());
  // Five of the eight files above have an English counterpart; dirmegos.col and the two .fnt files
  // do not.
  EXPECT_EQ(english,
            (std::vector<std::string>{"fokep.tom", "ismer.doc", "menu.tom", "nyert.sc", "tabla.tom"}));
  for (const fs::path& file :
       {fs::path("applications/amoba.desktop"), fs::path("icons/hicolor/64x64/apps/amoba.png"),
        fs::path("icons/hicolor/128x128/apps/amoba.png"), fs::path("icons/hicolor/256x256/apps/amoba.png"),
        fs::path("icons/hicolor/scalable/apps/amoba.svg"),
        fs::path("metainfo/org.example.amoba.metainfo.xml"), fs::path("man/man6/amoba.6.gz"),
        fs::path("doc/amoba/copyright"), fs::path("doc/amoba/changelog.gz"), fs::path("doc/amoba/README.md"),
        fs::path("doc/amoba/headless.md")}) {
    EXPECT_TRUE(fs::is_regular_file(share / file)) << file;
  }
  // One maintainer: the control file's, the copyright file's contact and the changelog's signature agree.
  std::string maintainer;
  // Asked for a single field, dpkg-deb prints the value without its name. The line end after it is
  // then stripped, because the value is searched for in the middle of longer lines.
  ASSERT_EQ(shell("dpkg-deb -f " + quoted(deb) + " Maintainer", maintainer), 0) << maintainer;
  while (!maintainer.empty() && maintainer.back() == '\n') maintainer.pop_back();
  ASSERT_FALSE(maintainer.empty());
  EXPECT_NE(read_text(share / "doc/amoba/copyright").find("\nUpstream-Contact: " + maintainer + "\n"),
            std::string::npos)
      << maintainer;
  std::string changelog;
  ASSERT_EQ(shell("gzip -dc " + quoted(share / "doc/amoba/changelog.gz"), changelog), 0) << changelog;
  // A Debian changelog signs an entry with a space, two dashes, the maintainer and two spaces
  // before the date, so the match covers the whole name and address.
  EXPECT_NE(changelog.find("\n -- " + maintainer + "  "), std::string::npos) << changelog;
  std::string manual;
  ASSERT_EQ(shell("gzip -dc " + quoted(share / "man/man6/amoba.6.gz"), manual), 0) << manual;
  // The packed page must equal the build's page byte for byte, which lets the test of options and
  // exit codes read the build's page alone.
  EXPECT_EQ(manual, read_text(build / "packaging" / "amoba.6"));

  // Started from an empty directory, with a data home that holds a broken result pictures file.
  fs::create_directories(root / "elsewhere");
  fs::create_directories(root / "hostile" / "amoba");
  std::ofstream(root / "hostile" / "amoba" / "nyert.sc") << "x";
  std::ofstream(root / "s.txt") << "at 0 key i\nat 10 key esc\nat 20 key esc\n";
  std::string out;
  EXPECT_EQ(shell("cd " + quoted(root / "elsewhere") + " && XDG_DATA_HOME=" + quoted(root / "hostile") + " " +
                      quoted(program) + " --headless --script " + quoted(root / "s.txt"),
                  out),
            0)
      << out;
  EXPECT_NE(out.find(std::string(texts::hungarian().farewell)), std::string::npos) << out;
  // In English the installed tree's en/ has every picture: nothing is missing (standard error is in `out`).
  EXPECT_EQ(shell("cd " + quoted(root / "elsewhere") + " && " + quoted(program) +
                      " --lang en --headless --script " + quoted(root / "s.txt"),
                  out),
            0)
      << out;
  // The comparison is with the entire output, so a single warning about a picture not found would
  // fail it.
  EXPECT_EQ(out, std::string(texts::english().farewell) + "\n\n");
  fs::remove_all(root);
}

// The manual page names every option that --help lists, and every exit code of docs/exit-codes.md.
TEST(Packaging, ManualPageNamesEveryOptionAndExitCode) {
  const fs::path build = fs::path(AMOBA_BINARY).parent_path();
  std::string manual = read_text(build / "packaging" / "amoba.6");
  // Text from a file that cannot be read is empty; stopping here tells that apart from a page that
  // lacks an entry.
  ASSERT_FALSE(manual.empty());
  // The page writes hyphens as a backslash and a dash. They are turned into plain dashes so that
  // options can be searched for as --help prints them.
  for (std::size_t at = 0; (at = manual.find("\\-", at)) != std::string::npos;) manual.replace(at, 2, "-");
  for (const char* section : {".SH OPTIONS", ".SH KEYS", ".SH EXIT STATUS", ".SH FILES"}) {
    EXPECT_NE(manual.find(section), std::string::npos) << section;
  }
  std::string help;
  ASSERT_EQ(shell(quoted(AMOBA_BINARY) + " --help", help), 0) << help;
  std::size_t options = 0;
  for (std::size_t at = 0; (at = help.find("  --", at)) != std::string::npos; ++options) {
    // The match starts with two spaces, so the option begins two characters on, and its end is
    // searched from behind the dashes. An indented "--lang en" gives "--lang", since the space
    // ends the name.
    const std::size_t begin = at + 2;
    std::size_t end = begin + 2;
    while (end < help.size() &&
           (std::isalnum(static_cast<unsigned char>(help[end])) != 0 || help[end] == '-')) {
      ++end;
    }
    const std::string option = help.substr(begin, end - begin);
    EXPECT_NE(manual.find(option), std::string::npos) << option;
    at = end;
  }
  // A help text in another layout would give the loop nothing to check and let it pass, so a least
  // number of options is required.
  EXPECT_GT(options, 10u) << help;
  const std::string codes = read_text(kSource / "docs" / "exit-codes.md");
  for (std::size_t at = 0; (at = codes.find("\n| ", at)) != std::string::npos;) {
    // Skips the line end, the bar and the space. The position has moved on even when no digit
    // follows, so the continue below cannot loop for ever.
    at += 3;
    std::size_t end = at;
    while (end < codes.size() && std::isdigit(static_cast<unsigned char>(codes[end])) != 0) ++end;
    // A table row that does not begin with a digit, such as the heading, holds no code.
    if (end == at) continue;
    const std::string code = codes.substr(at, end - at);
    EXPECT_NE(manual.find(".B " + code + "\n"), std::string::npos) << "exit code " << code;
  }
  // And the manual page names no exit code that the program no longer has.
  const std::size_t status = manual.find(".SH EXIT STATUS");
  // When no section follows, this is npos, the largest position, and the loop's limit then lets
  // entries count up to the end of the page.
  const std::size_t next = manual.find(".SH ", status + 1);
  ASSERT_NE(status, std::string::npos);
  for (std::size_t at = status; (at = manual.find(".TP\n.B ", at)) != std::string::npos && at < next;) {
    // The seven characters of the entry's opening are skipped; the code is the rest of that line.
    at += 7;
    const std::string code = manual.substr(at, manual.find('\n', at) - at);
    // The bars on both sides make the number match as a whole cell, so 1 is not found in a row for
    // 12.
    EXPECT_NE(codes.find("\n| " + code + " |"), std::string::npos) << "exit code " << code;
  }
}

// The desktop's own checkers find nothing to mend in the menu entry and the software centres' description.
TEST(Packaging, ScalableIconFileIsTheWindowsDrawing) {
  // The two must agree byte for byte, so a change to the drawing means writing this file anew.
  EXPECT_EQ(read_text(kSource / "packaging" / "icons" / "amoba.svg"), backends::common::icon_svg());
}

TEST(Packaging, DesktopEntryAndMetainfoPassTheirValidators) {
  std::string out;
  // Both tools have to be present, or the whole test is skipped and not failed; neither is needed
  // to build the game.
  if (shell("command -v desktop-file-validate && command -v appstreamcli", out) != 0) {
    GTEST_SKIP() << "desktop-file-utils or appstream is not installed";
  }
  EXPECT_EQ(shell("desktop-file-validate " + quoted(kSource / "packaging" / "amoba.desktop"), out), 0) << out;
  // The validator can exit with 0 and still print hints, so its output has to be empty too.
  EXPECT_EQ(out, "") << "no hint either";
  const fs::path build = fs::path(AMOBA_BINARY).parent_path();
  const fs::path metainfo = build / "packaging" / "org.example.amoba.metainfo.xml";
  // The check runs without the network, so its result does not depend on a connection.
  EXPECT_EQ(shell("appstreamcli validate --no-net --pedantic " + quoted(metainfo), out), 0) << out;
  EXPECT_NE(out.find("Validation was successful"), std::string::npos) << out;
  const std::string text = read_text(metainfo);
  // The version is joined to the text by the compiler, so AMOBA_VERSION must be a string literal.
  // A new version without its release entry in the metainfo fails here.
  EXPECT_NE(text.find("<release version=\"" AMOBA_VERSION "\""), std::string::npos) << text;
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">amoba.desktop</launchable>"), std::string::npos);
}

// The copyright file is in Debian's machine-readable format: a header paragraph, then paragraphs of files
// each naming a licence whose text is given in a stand-alone paragraph; the fonts keep the Hershey notice.
TEST(Packaging, CopyrightFileIsMachineReadable) {
  const std::string text = read_text(fs::path(AMOBA_BINARY).parent_path() / "packaging" / "copyright");
  // The format line has to come first, and without it the parsing below would have no meaning, so
  // the test stops.
  ASSERT_EQ(text.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
            0u);
  std::vector<std::string> paragraphs;
  std::string current;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      if (!current.empty()) paragraphs.push_back(current);
      current.clear();
      continue;
    }
    // A line is a continuation that starts with a space, a field with its value, or a field name
    // alone with its text on the lines after it.
    EXPECT_TRUE(line[0] == ' ' || line.find(": ") != std::string::npos || line.back() == ':') << line;
    current += line + "\n";
  }
  // The last paragraph has no blank line after it to close it, so it is added here.
  if (!current.empty()) paragraphs.push_back(current);
  std::vector<std::string> used;
  std::vector<std::string> given;
  for (const std::string& p : paragraphs) {
    const std::size_t at = p.find("License: ");
    if (at == std::string::npos) continue;
    const std::size_t end = p.find('\n', at);
    // The field name with its colon and space takes nine characters, and the name runs from there
    // to the line end: "License: Expat" gives "Expat".
    const std::string name = p.substr(at + 9, end - at - 9);
    if (p.rfind("Files: ", 0) == 0) {
      used.push_back(name);
      EXPECT_NE(p.find("\nCopyright: "), std::string::npos) << p;
    } else if (p.rfind("License: ", 0) == 0) {
      given.push_back(name);
      // More than 200 characters must follow the name's line, so a paragraph with only a name or a
      // short reference does not count as the licence's text.
      EXPECT_GT(p.size(), end + 200) << "the licence's text: " << p;
    }
  }
  std::sort(used.begin(), used.end());
  // Several file paragraphs may share a licence, so repeats are dropped, which needs the sorting
  // before it. The given list keeps its repeats: a text given twice makes the lists differ.
  used.erase(std::unique(used.begin(), used.end()), used.end());
  std::sort(given.begin(), given.end());
  // Equality works both ways: each licence named for files has its text, and no text is given for
  // a licence that no files use.
  EXPECT_EQ(used, given);
  EXPECT_NE(std::find(used.begin(), used.end(), "Expat"), used.end());
  EXPECT_NE(text.find("The Hershey Fonts were originally created by Dr."), std::string::npos);
  EXPECT_NE(text.find("(mit-eddie!ci-dandelion!hurt)"), std::string::npos);
  // The source's licence says the same.
  const std::string licence = read_text(kSource / "LICENSE");
  EXPECT_EQ(licence.rfind("MIT License\n", 0), 0u);
  EXPECT_NE(licence.find("Permission is hereby granted, free of charge"), std::string::npos);
}

}  // namespace
