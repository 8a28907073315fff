// Makes every data file of the game: the two stroked fonts from the Hershey outlines, then the palette,
// the three packed pictures, the result pictures and the description, all drawn with the game's own
// drawing code; then each other language's pictures and description in a folder of its own (en/), which
// holds only the files that differ from the game's own. The same command always writes the same bytes.
// Usage: amoba_datagen OUTPUT_DIR [--hershey DIR] [--png DIR] [--screens DIR]
//   --hershey  where the .jhf files are (/usr/share/hershey-fonts)
//   --png      also write PNG pictures of every screen, in colour and in the grey of the "m" mode (another
//              language's named with its code first: en-menu.png)
//   --screens  also write the screens as drawn, 64 000 bytes each, next to their packed files' names
//              (en-menu.scr)
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/picture.h"
#include "cell_art.h"
#include "font_build.h"
#include "host/data_search.h"
#include "layout/geometry.h"
#include "look.h"
#include "platform/data_dir.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "png_writer.h"
#include "screens.h"
#include "texts/texts.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  fs::path out;
  fs::path hershey = "/usr/share/hershey-fonts";
  fs::path png;
  fs::path screens;
};

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

class Generator {
 public:
  explicit Generator(Options o) : o_(std::move(o)) {}

  void generate() {
    fs::create_directories(o_.out);
    make_font("triplex", tools::triplex_recipe(), "rowmant.jhf");
    make_font("small", tools::small_recipe(), "rowmans.jhf");
    triplex_ = load_font("triplex.fnt");
    small_ = load_font("small.fnt");

    const auto palette = tools::look::palette();
    screen().palette = palette;
    std::vector<std::uint8_t> col;
    for (const platform::Rgb& c : palette) col.insert(col.end(), {c.r, c.g, c.b});
    write_file(o_.out / "dirmegos.col", col);

    // The game's own files, then each other language's: in its folder, only those that differ.
    const Files own = language_files(texts::hungarian(), "");
    for (const auto& [name, bytes] : own) write_file(o_.out / name, bytes);
    for (const texts::Language language : texts::languages()) {
      if (language == texts::kDefaultLanguage) continue;
      const texts::Texts& words = texts::of(language);
      const std::string code(words.code);
      const Files files = language_files(words, code + "-");
      std::vector<std::string> differing;
      for (const auto& [name, bytes] : files) {
        const fs::path path = o_.out / code / name;
        if (bytes == own.at(name)) {
          std::error_code ec;
          fs::remove(path, ec);
          continue;
        }
        fs::create_directories(path.parent_path());
        write_file(path, bytes);
        differing.push_back(name);
      }
      // What the program looks for in a language's folder is exactly what differs.
      std::vector<std::string> expected = host::language_file_names();
      std::sort(expected.begin(), expected.end());
      std::sort(differing.begin(), differing.end());
      if (differing != expected) {
        throw std::logic_error("the files of " + code +
                               " that differ are not the language files that host/data_search.cpp names");
      }
    }
  }

 private:
  using Files = std::map<std::string, std::vector<std::uint8_t>>;

  platform::Screen& screen() { return machine_.screen; }

  // The files that hold the language's words: the three pictures, the result pictures and the description.
  // Previews and screens are named with `prefix` before the picture's name.
  Files language_files(const texts::Texts& words, const std::string& prefix) {
    const tools::Fonts fonts{triplex_, small_};
    Files files;
    picture(files, prefix, "fokep", [&] { tools::draw_opening(fonts, words); });
    picture(files, prefix, "menu", [&] { tools::draw_menu(fonts, words); });
    picture(files, prefix, "tabla", [&] { tools::draw_board(fonts, words); });

    if (!o_.png.empty()) {
      // A game in progress, to look at: pieces in some cells, the marker over column 4, move 12.
      const int cells[][3] = {{1, 8, 1}, {2, 8, 2}, {3, 8, 1}, {4, 8, 2}, {4, 7, 1}, {4, 6, 2}, {5, 8, 1},
                              {3, 7, 2}, {3, 6, 1}, {5, 7, 2}, {6, 8, 1}, {2, 7, 2}, {7, 8, 1}, {4, 5, 2}};
      for (const auto& c : cells) {
        tools::draw_cell(layout::column_x(c[0]), layout::row_y(c[1]),
                         c[2] == 1 ? tools::Cell::player : tools::Cell::computer);
      }
      tools::draw_cell(layout::column_x(4), layout::kMarkerY, tools::Cell::player);
      platform::draw_text(layout::kMoveNumber.x, layout::kMoveNumber.y, "12", platform::TextStyle{1, 0, 1},
                          tools::look::kMoveNumber);
      preview(prefix + "tabla-game");
      tools::write_png(screen(), (o_.png / (prefix + "cells-zoom.png")).string(),
                       backends::common::Region{0, 100, 140, 100}, 6, false);
    }

    std::vector<std::uint8_t> records;
    for (auto [result, name] :
         {std::pair{tools::Result::player_won, "nyert"}, std::pair{tools::Result::computer_won, "vesztett"},
          std::pair{tools::Result::draw, "dontetlen"}}) {
      screen().pixels.fill(0);
      tools::draw_board(fonts, words);
      tools::draw_result(fonts, result, words);
      const tools::ResultPlace p = tools::result_place(result);
      std::vector<std::uint8_t> record(10240, 0);
      platform::GETIMAGE(p.x, p.y, p.x + p.w - 1, p.y + p.h - 1, record);
      records.insert(records.end(), record.begin(), record.end());
      preview(prefix + name);
    }
    files["nyert.sc"] = records;

    tools::fit_description(fonts, words);
    const std::string doc = tools::description_text(words);
    files["ismer.doc"] = std::vector<std::uint8_t>(doc.begin(), doc.end());
    if (!o_.png.empty()) {
      // The description as its screen shows it, in colour 192, with the fonts just written.
      machine_.data_dir = o_.out;
      machine_.fonts = platform::FontCache{};
      screen().pixels.fill(0);
      int y = layout::kDescriptionTop;
      std::size_t at = 0;
      while (at < doc.size()) {
        const std::size_t end = doc.find("\r\n", at);
        const std::string line = doc.substr(at, end == std::string::npos ? std::string::npos : end - at);
        platform::draw_text(layout::kDescriptionX, y, line, platform::TextStyle{2, 0, 4}, tools::look::kText);
        y += layout::kDescriptionLineStep;
        at = end == std::string::npos ? doc.size() : end + 2;
      }
      preview(prefix + "ismer");
    }
    return files;
  }

  void make_font(const std::string& name, const tools::FontRecipe& recipe, const std::string& jhf) {
    const auto font = tools::build_font(tools::read_jhf((o_.hershey / jhf).string()), recipe);
    write_file(o_.out / (name + ".fnt"), platform::encode_font(font));
  }

  platform::StrokedFont load_font(const std::string& name) {
    platform::FontLoad load = platform::load_font_file((o_.out / name).string());
    if (!load.font) throw std::runtime_error(name + ": " + load.error);
    return std::move(*load.font);
  }

  template <class Draw>
  void picture(Files& files, const std::string& prefix, const std::string& name, Draw draw) {
    screen().pixels.fill(0);
    draw();
    files[name + ".tom"] = assets::pack_picture(screen().pixels);
    if (!o_.screens.empty()) {
      fs::create_directories(o_.screens);
      write_file(o_.screens / (prefix + name + ".scr"),
                 std::vector<std::uint8_t>(screen().pixels.begin(), screen().pixels.end()));
    }
    preview(prefix + name);
  }

  void preview(const std::string& name) {
    if (o_.png.empty()) return;
    fs::create_directories(o_.png);
    tools::write_png(screen(), (o_.png / (name + ".png")).string(), 2, false);
    tools::write_png(screen(), (o_.png / (name + "-grey.png")).string(), 2, true);
  }

  Options o_;
  // The tool's own machine, which it draws the pictures on.
  platform::Machine machine_{nullptr};
  platform::StrokedFont triplex_;
  platform::StrokedFont small_;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto value = [&](const char* flag) -> fs::path {
      if (i + 1 >= args.size()) throw std::runtime_error(std::string(flag) + " needs a directory");
      return args[++i];
    };
    try {
      if (args[i] == "--hershey") {
        o.hershey = value("--hershey");
      } else if (args[i] == "--png") {
        o.png = value("--png");
      } else if (args[i] == "--screens") {
        o.screens = value("--screens");
      } else if (o.out.empty() && !args[i].starts_with("-")) {
        o.out = args[i];
      } else {
        throw std::runtime_error("unknown argument \"" + args[i] + "\"");
      }
    } catch (const std::exception& e) {
      std::cerr << "amoba_datagen: " << e.what() << "\n";
      return 64;
    }
  }
  if (o.out.empty()) {
    std::cerr << "usage: amoba_datagen OUTPUT_DIR [--hershey DIR] [--png DIR] [--screens DIR]\n";
    return 64;
  }
  try {
    Generator(o).generate();
  } catch (const std::exception& e) {
    std::cerr << "amoba_datagen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
