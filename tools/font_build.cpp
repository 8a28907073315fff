#include "font_build.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>

namespace tools {
namespace {

using platform::FontPoint;
using platform::Glyph;
using platform::Stroke;
using platform::StrokedFont;

constexpr int kAsciiFirst = 32;
constexpr int kAsciiCount = 95;
// The Hershey roman capitals stand from y = -12 to the baseline at 9; the font's top line is their top.
constexpr int kHersheyTop = -12;
constexpr int kBaseline = 21;
constexpr int kXHeight = 7;  // the top of the small letters, from the top line

const char* const kNotice =
    "Outlines: the Hershey Fonts, converted for amoba.\n"
    "The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the U. S. National "
    "Bureau of Standards.\n"
    "The format of the Font data in this distribution was originally created by James Hurt, Cognition, "
    "Inc., 900 Technology Park Drive, Billerica, MA 01821 (mit-eddie!ci-dandelion!hurt).\n"
    "Accented letters composed by the amoba project.";

// round(a / b) for b > 0, halves up.
int round_div(long long a, long long b) {
  const long long n = 2 * a + b;
  const long long d = 2 * b;
  long long q = n / d;
  if (n % d != 0 && n < 0) --q;
  return static_cast<int>(q);
}

Glyph map_points(const Glyph& g, const std::function<FontPoint(FontPoint)>& f) {
  Glyph out = g;
  for (Stroke& s : out.strokes) {
    for (FontPoint& p : s) p = f(p);
  }
  return out;
}

void append(Glyph& to, const Glyph& from) {
  to.strokes.insert(to.strokes.end(), from.strokes.begin(), from.strokes.end());
}

void add_stroke(Glyph& g, std::initializer_list<FontPoint> points) {
  g.strokes.emplace_back(points);
}

struct Ink {
  int left = 0, right = 0, top = 0, bottom = 0;
};

Ink ink_of(const Glyph& g) {
  Ink ink{1000, -1000, 1000, -1000};
  for (const Stroke& s : g.strokes) {
    for (const FontPoint& p : s) {
      ink.left = std::min(ink.left, p.x);
      ink.right = std::max(ink.right, p.x);
      ink.top = std::min(ink.top, p.y);
      ink.bottom = std::max(ink.bottom, p.y);
    }
  }
  if (ink.left > ink.right) ink = Ink{};
  return ink;
}

int middle(const Glyph& g) {
  const Ink ink = ink_of(g);
  return round_div(ink.left + ink.right, 2);
}

// The strokes of a glyph that lie wholly above the small letters' top (the dot of an i) and the rest.
Glyph without_dot(const Glyph& g) {
  Glyph out = g;
  std::erase_if(out.strokes, [](const Stroke& s) {
    return std::all_of(s.begin(), s.end(), [](const FontPoint& p) { return p.y < kXHeight; });
  });
  return out;
}

Glyph dot_of(const Glyph& i) {
  Glyph dot;
  for (const Stroke& s : i.strokes) {
    if (std::all_of(s.begin(), s.end(), [](const FontPoint& p) { return p.y < kXHeight; })) {
      dot.strokes.push_back(s);
    }
  }
  return dot;
}

// At a size where `grid` units make a pixel, the dot of an i, a j, a ! or a ? can land on the pixel row
// next to the rest of the letter and merge with it; then the dot of i and j goes one row up, and the
// stroke over the dot of ! and ? ends one row sooner.
void keep_dot_apart(Glyph& g, int grid) {
  const auto row = [grid](int y) { return round_div(y, grid); };
  const auto is_dot = [&](const Stroke& s) {
    const auto [lo, hi] = std::minmax_element(
        s.begin(), s.end(), [](const FontPoint& a, const FontPoint& b) { return a.y < b.y; });
    return row(hi->y) - row(lo->y) <= 1 && s.size() <= 6;
  };
  int dot_top = 1000, dot_bottom = -1000, body_top = 1000, body_bottom = -1000;
  for (const Stroke& s : g.strokes) {
    for (const FontPoint& p : s) {
      if (is_dot(s)) {
        dot_top = std::min(dot_top, row(p.y));
        dot_bottom = std::max(dot_bottom, row(p.y));
      } else {
        body_top = std::min(body_top, row(p.y));
        body_bottom = std::max(body_bottom, row(p.y));
      }
    }
  }
  if (dot_top > dot_bottom || body_top > body_bottom) return;
  for (Stroke& s : g.strokes) {
    const bool dot = is_dot(s);
    for (FontPoint& p : s) {
      if (dot_bottom < body_top && dot_bottom + 1 >= body_top && dot) p.y -= grid;
      if (dot_top > body_bottom && dot_top - 1 <= body_bottom && !dot) {
        p.y = std::min(p.y, (dot_top - 2) * grid);
      }
    }
  }
}

enum class Mark { acute, grave, circumflex, diaeresis, ring, tilde, cedilla };

// Accent shapes on a grid: x from -4 (left) to 4 (right) across twice the half width, y from 0 (top) to
// 4 (bottom) of the accent band.
struct GridPoint {
  int x;
  int y;
};
using Shape = std::vector<std::vector<GridPoint>>;

Shape shape_of(Mark m) {
  switch (m) {
    case Mark::acute:
      return {{{-2, 4}, {3, 0}}};
    case Mark::grave:
      return {{{-3, 0}, {2, 4}}};
    case Mark::circumflex:
      return {{{-4, 4}, {0, 0}, {4, 4}}};
    case Mark::tilde:
      return {{{-4, 3}, {-2, 1}, {2, 3}, {4, 1}}};
    case Mark::ring:
      return {{{-1, 0}, {1, 0}, {2, 1}, {2, 3}, {1, 4}, {-1, 4}, {-2, 3}, {-2, 1}, {-1, 0}}};
    default:
      return {};
  }
}

// Accents pixel by pixel for a font fitted to a grid: x in pixels from the letter's middle, y in pixel rows
// from the top line (the cedilla's from the baseline's row).
Shape pixel_shape_of(Mark m) {
  switch (m) {
    case Mark::acute:
      return {{{0, 0}, {1, -1}}};
    case Mark::grave:
      return {{{-1, -1}, {0, 0}}};
    case Mark::circumflex:
      return {{{-1, 0}, {0, -1}, {1, 0}}};
    case Mark::diaeresis:
      return {{{-1, 0}}, {{1, 0}}};
    case Mark::tilde:
      return {{{-1, 0}, {0, -1}, {1, 0}, {2, -1}}};
    case Mark::ring:
      return {{{-1, 0}, {-1, -1}, {1, -1}, {1, 0}}};
    case Mark::cedilla:
      return {{{0, 1}, {1, 2}, {-1, 2}}};
  }
  return {};
}

class Composer {
 public:
  Composer(StrokedFont& font, const FontRecipe& recipe) : font_(font), r_(recipe) {}

  const Glyph& base(char c) const { return font_.glyphs[static_cast<unsigned char>(c)]; }

  // The base letter with the mark over (or, for the cedilla, under) it.
  Glyph accented(char base_letter, Mark mark) const {
    const bool capital = std::isupper(static_cast<unsigned char>(base_letter)) != 0;
    Glyph body = base(base_letter);
    if (base_letter == 'i') body = without_dot(body);
    const int cx = on_grid(middle(body));
    if (r_.grid != 0) {
      if (capital && mark != Mark::cedilla) body = pressed(body);
      const int row0 = mark == Mark::cedilla ? kBaseline : 0;
      Glyph g = body;
      for (const auto& line : pixel_shape_of(mark)) {
        Stroke s;
        for (const GridPoint& q : line) s.push_back(FontPoint{cx + q.x * r_.grid, row0 + q.y * r_.grid});
        g.strokes.push_back(s);
      }
      return g;
    }
    if (mark == Mark::cedilla) {
      Glyph g = body;
      const int w = r_.accent_half_width;
      Glyph c;
      add_stroke(c, {{cx, kBaseline},
                     {cx, kBaseline + 2},
                     {cx + w, kBaseline + 3},
                     {cx, kBaseline + 5},
                     {cx - w, kBaseline + 5}});
      append(g, heavy(c));
      return g;
    }
    if (capital) body = pressed(body);
    const int top = capital ? r_.capital_accent_top : r_.small_accent_top;
    const int bottom = capital ? r_.capital_accent_bottom : r_.small_accent_bottom;
    Glyph g = body;
    append(g, mark_glyph(mark, cx, top, bottom));
    return g;
  }

  // A value moved to the nearest point of the grid (unchanged without one).
  int on_grid(int v) const { return r_.grid == 0 ? v : r_.grid * round_div(v, r_.grid); }

  // A capital pressed toward the baseline, its top line brought down to pressed_capital_top.
  Glyph pressed(const Glyph& g) const {
    if (r_.pressed_capital_top == 0) return g;
    const int keep = kBaseline - r_.pressed_capital_top;
    return map_points(g, [keep](FontPoint p) {
      return FontPoint{p.x, kBaseline - round_div(static_cast<long long>(kBaseline - p.y) * keep, kBaseline)};
    });
  }

  // A copy of the strokes one unit to the right as well, for the heavy font.
  Glyph heavy(const Glyph& g) const {
    if (!r_.heavy) return g;
    Glyph out = g;
    append(out, map_points(g, [](FontPoint p) { return FontPoint{p.x + 1, p.y}; }));
    return out;
  }

  Glyph mark_glyph(Mark mark, int cx, int top, int bottom) const {
    return mark_glyph(mark, cx, top, bottom, r_.accent_half_width);
  }

  Glyph mark_glyph(Mark mark, int cx, int top, int bottom, int half_width) const {
    Glyph g;
    if (mark == Mark::diaeresis) {
      const int cy = round_div(top + bottom, 2);
      for (int side : {-1, 1}) {
        const int dx = cx + side * r_.dot_distance;
        if (r_.heavy) {
          const Glyph dot = dot_of(base('i'));
          const Ink ink = ink_of(dot);
          const int ox = dx - round_div(ink.left + ink.right, 2);
          const int oy = cy - round_div(ink.top + ink.bottom, 2);
          append(g, map_points(dot, [ox, oy](FontPoint p) { return FontPoint{p.x + ox, p.y + oy}; }));
        } else {
          add_stroke(g, {{dx, cy}});
        }
      }
      return g;
    }
    for (const auto& line : shape_of(mark)) {
      Stroke s;
      for (const GridPoint& q : line) {
        s.push_back(FontPoint{cx + round_div(static_cast<long long>(q.x) * half_width, 4),
                              top + round_div(static_cast<long long>(q.y) * (bottom - top), 4)});
      }
      g.strokes.push_back(s);
    }
    return heavy(g);
  }

  // A glyph scaled by num/den about the origin, then moved by (dx, dy).
  Glyph scaled(const Glyph& g, int num, int den, int dx, int dy) const {
    return map_points(g, [=](FontPoint p) {
      return FontPoint{round_div(static_cast<long long>(p.x) * num, den) + dx,
                       round_div(static_cast<long long>(p.y) * num, den) + dy};
    });
  }

  // Turned half a circle within the box from the top line to the baseline and lowered by `drop`.
  Glyph turned(const Glyph& g, int drop) const {
    const int w = g.advance;
    return map_points(g, [=](FontPoint p) { return FontPoint{w - p.x, kBaseline - p.y + drop}; });
  }

 private:
  StrokedFont& font_;
  const FontRecipe& r_;
};

struct AccentedLetter {
  int code;
  char base;
  Mark mark;
};

constexpr AccentedLetter kAccented[] = {
    {128, 'C', Mark::cedilla},    {129, 'u', Mark::diaeresis}, {130, 'e', Mark::acute},
    {131, 'a', Mark::circumflex}, {132, 'a', Mark::diaeresis}, {133, 'a', Mark::grave},
    {134, 'a', Mark::ring},       {135, 'c', Mark::cedilla},   {136, 'e', Mark::circumflex},
    {137, 'e', Mark::diaeresis},  {138, 'e', Mark::grave},     {139, 'i', Mark::diaeresis},
    {140, 'i', Mark::circumflex}, {141, 'i', Mark::grave},     {142, 'A', Mark::diaeresis},
    {143, 'A', Mark::ring},       {144, 'E', Mark::acute},     {147, 'o', Mark::circumflex},
    {148, 'o', Mark::diaeresis},  {149, 'o', Mark::grave},     {150, 'u', Mark::circumflex},
    {151, 'u', Mark::grave},      {152, 'y', Mark::diaeresis}, {153, 'O', Mark::diaeresis},
    {154, 'U', Mark::diaeresis},  {160, 'a', Mark::acute},     {161, 'i', Mark::acute},
    {162, 'o', Mark::acute},      {163, 'u', Mark::acute},     {164, 'n', Mark::tilde},
    {165, 'N', Mark::tilde},
};

// The other letters and signs of 128..175 that can be put together from the font's own glyphs.
void compose_others(StrokedFont& font, const Composer& c, const FontRecipe& r) {
  auto set = [&font](int code, Glyph g) {
    g.present = true;
    font.glyphs[static_cast<std::size_t>(code)] = std::move(g);
  };
  // Two letters run together: the second begins where the first one's ink ends.
  auto ligature = [&](int code, char a, char b, int overlap) {
    const Glyph& ga = c.base(a);
    const Glyph& gb = c.base(b);
    const int shift = ink_of(ga).right - ink_of(gb).left - overlap;
    Glyph g = ga;
    append(g, c.scaled(gb, 1, 1, shift, 0));
    g.advance = shift + gb.advance;
    set(code, g);
  };
  ligature(145, 'a', 'e', 1);  // ae
  ligature(146, 'A', 'E', 4);  // AE

  {  // cent: a c with an upright stroke through it
    Glyph g = c.base('c');
    const int cx = middle(g);
    Glyph bar;
    add_stroke(bar, {{cx, kXHeight - 3}, {cx, kBaseline + 3}});
    append(g, c.heavy(bar));
    set(155, g);
  }
  {  // yen: a Y with two bars
    Glyph g = c.base('Y');
    const Ink ink = ink_of(g);
    const int cx = middle(g);
    const int half = (ink.right - ink.left) / 3;
    Glyph bars;
    add_stroke(bars, {{cx - half, 13}, {cx + half, 13}});
    add_stroke(bars, {{cx - half, 17}, {cx + half, 17}});
    append(g, c.heavy(bars));
    set(157, g);
  }
  // Feminine and masculine ordinals: a small a or o raised, underlined.
  for (auto [code, letter] : {std::pair{166, 'a'}, std::pair{167, 'o'}}) {
    const Glyph& b = c.base(letter);
    Glyph g = c.scaled(b, 3, 5, 1, -round_div(kXHeight * 3, 5));
    const Ink ink = ink_of(g);
    Glyph line;
    add_stroke(line, {{ink.left, ink.bottom + 3}, {ink.right, ink.bottom + 3}});
    append(g, c.heavy(line));
    g.advance = round_div(static_cast<long long>(b.advance) * 3, 5) + 2;
    set(code, g);
  }
  // Inverted question and exclamation marks, hanging below the baseline.
  set(168, c.turned(c.base('?'), kXHeight));
  set(173, c.turned(c.base('!'), kXHeight));
  {  // reversed not and not signs
    const int w = c.base('+').advance;
    const int left = w / 5;
    const int right = w - w / 5;
    Glyph rev;
    add_stroke(rev, {{left, 17}, {left, 12}, {right, 12}});
    Glyph g = c.heavy(rev);
    g.advance = w;
    set(169, g);
    Glyph no;
    add_stroke(no, {{left, 12}, {right, 12}, {right, 17}});
    g = c.heavy(no);
    g.advance = w;
    set(170, g);
  }
  // One half and one quarter: small figures either side of a slant.
  for (auto [code, lower] : {std::pair{171, '2'}, std::pair{172, '4'}}) {
    const Glyph& one = c.base('1');
    const Glyph& low = c.base(lower);
    const int w = c.base('0').advance * 5 / 4;
    Glyph g = c.scaled(one, 9, 20, 0, 0);
    append(g, c.scaled(low, 9, 20, w - round_div(static_cast<long long>(low.advance) * 9, 20), 12));
    Glyph slant;
    add_stroke(slant, {{w * 4 / 5, 0}, {w / 5, kBaseline}});
    append(g, c.heavy(slant));
    g.advance = w;
    set(code, g);
  }
  // Double angle quotation marks: two chevrons each.
  for (auto [code, dir] : {std::pair{174, -1}, std::pair{175, 1}}) {
    const int w = r.accent_half_width * 2 + 10;
    Glyph marks;
    for (int k : {0, 1}) {
      const int tip = dir < 0 ? 2 + 5 * k : w - 2 - 5 * (1 - k);
      const int back = tip - dir * 4;
      add_stroke(marks, {{back, 10}, {tip, 14}, {back, 18}});
    }
    Glyph g = c.heavy(marks);
    g.advance = w;
    set(code, g);
  }
}

}  // namespace

FontRecipe triplex_recipe() {
  FontRecipe r;
  r.name = "triplex";
  r.scale_num = 16;  // the 21 units from the top line to the baseline are 16 pixels at size 1
  r.scale_den = 21;
  r.small_accent_top = 0;
  r.small_accent_bottom = 5;
  r.capital_accent_top = -7;
  r.capital_accent_bottom = -3;
  r.accent_half_width = 3;
  r.dot_distance = 4;
  r.heavy = true;
  return r;
}

FontRecipe small_recipe() {
  FontRecipe r;
  r.name = "small";
  r.scale_num = 1;  // a third of a pixel per unit at size 4: 7 pixels from the top line to the baseline
  r.scale_den = 12;
  // At a third of a pixel a unit, the accents take the two pixel rows just above the top line and one
  // free row parts them from the letter; the capitals under them are pressed down by the same rows.
  r.small_accent_top = -3;
  r.small_accent_bottom = 1;
  r.capital_accent_top = -3;
  r.capital_accent_bottom = 1;
  r.pressed_capital_top = 5;
  r.accent_half_width = 2;
  r.dot_distance = 3;
  r.heavy = false;
  r.grid = 3;
  return r;
}

std::vector<int> composed_codes() {
  std::vector<int> codes;
  for (const AccentedLetter& a : kAccented) codes.push_back(a.code);
  for (int code : {145, 146, 155, 157, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175})
    codes.push_back(code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

StrokedFont build_font(const std::vector<HersheyGlyph>& hershey, const FontRecipe& recipe) {
  if (hershey.size() < static_cast<std::size_t>(kAsciiCount)) {
    throw std::runtime_error("the Hershey file has " + std::to_string(hershey.size()) +
                             " glyphs, fewer than the 95 of ASCII 32..126");
  }
  StrokedFont font;
  font.scale_num = recipe.scale_num;
  font.scale_den = recipe.scale_den;
  font.baseline = kBaseline;
  font.notice = kNotice;
  for (int i = 0; i < kAsciiCount; ++i) {
    const HersheyGlyph& h = hershey[static_cast<std::size_t>(i)];
    Glyph g;
    g.present = true;
    g.strokes = h.strokes;
    int left = h.left;
    int right = h.right;
    if (right <= left && !g.strokes.empty()) {
      // A glyph whose edges are missing (the triplex J has none) gets the usual two units beside its ink.
      const Ink ink = ink_of(g);
      left = ink.left - 2;
      right = ink.right + 2;
    }
    g.advance = right - left;
    g = map_points(g, [left](FontPoint p) { return FontPoint{p.x - left, p.y - kHersheyTop}; });
    font.glyphs[static_cast<std::size_t>(kAsciiFirst + i)] = g;
  }
  const Composer composer(font, recipe);
  for (const AccentedLetter& a : kAccented) {
    Glyph g = composer.accented(a.base, a.mark);
    g.present = true;
    font.glyphs[static_cast<std::size_t>(a.code)] = g;
  }
  compose_others(font, composer, recipe);
  {
    // The Hershey files have an arrow where ASCII has the caret; the fonts draw a wide circumflex.
    Glyph caret = composer.mark_glyph(Mark::circumflex, 8, 0, 8, 6);
    caret.present = true;
    caret.advance = 16;
    font.glyphs['^'] = caret;
  }
  if (recipe.grid != 0) {
    for (Glyph& g : font.glyphs) {
      if (g.present) g.advance = recipe.grid * round_div(g.advance, recipe.grid);
    }
    for (char c : {'!', '?', 'i', 'j'})
      keep_dot_apart(font.glyphs[static_cast<unsigned char>(c)], recipe.grid);
  }
  platform::fit_box(font);
  return font;
}

}  // namespace tools
