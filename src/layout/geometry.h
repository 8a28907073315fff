// Where things are on the 320 x 200 screen: the board's cells, the column marker, the move number, the result
// pictures, the rectangles of the menu picture the pieces are taken from, the menu's lines, the opening
// picture's little board and the description's text. Every part of the program, the tools that draw the
// pictures, and the tests take these places from here.
#pragma once

namespace layout {

struct Point {
  int x = 0;
  int y = 0;
};

// A rectangle by its corners, both included.
struct Corners {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  constexpr int width() const { return x2 - x1 + 1; }
  constexpr int height() const { return y2 - y1 + 1; }
};

// A piece image: 18 x 19 pixels.
constexpr int kPieceWidth = 18;
constexpr int kPieceHeight = 19;

// The top-left corner of the piece in column c (1..7, from the left) and row r (1..8, from the top).
constexpr int column_x(int c) {
  return 18 * (c - 1) + 11;
}
constexpr int row_y(int r) {
  return 20 * r + 15;
}
// The column marker (the player's piece) stands above the board at this row.
constexpr int kMarkerY = 13;

// The number of the current move pair beside the board.
constexpr Point kMoveNumber{260, 70};

// Where the end screens draw their result pictures.
constexpr Point kPlayerWonPicture{142, 110};
constexpr Point kComputerWonPicture{147, 116};
constexpr Point kDrawPicture{142, 118};

// The rectangles of the menu picture captured as the player's piece (P), the computer's piece (N) and the
// empty cell (M).
constexpr Corners kPlayerPiece{26, 51, 43, 69};
constexpr Corners kComputerPiece{26, 162, 43, 180};
constexpr Corners kEmptyCell{44, 51, 61, 69};

// The menu's lines: a left-button press on a pixel row from `top` to `bottom` chooses the line's key.
struct MenuBand {
  int top;
  int bottom;
  char choice;
};
constexpr char kEscChoice = 27;
constexpr MenuBand kMenuBands[] = {{60, 85, 'j'}, {86, 112, 'i'}, {113, 139, kEscChoice}, {140, 165, 'd'}};

// The little board of the opening picture, of the game's 7 columns and 8 rows: the top-left corner of
// the cell in column 1, row 1 (the top row), and the size of a cell.
struct CellGrid {
  Point origin;
  int cell_width = 0;
  int cell_height = 0;
  constexpr Point cell(int c, int r) const {
    return {origin.x + (c - 1) * cell_width, origin.y + (r - 1) * cell_height};
  }
};
constexpr CellGrid kOpeningBoard{{26, 88}, 12, 11};

// The board picture's reminder of the keys: its panel, the four lines of text in it (from the text's left
// edge and the first line's top, one line under the other), and a strip of the panel's background left of
// the text, four pixels wide. Every result picture covers the panel whole.
constexpr Corners kKeyReminderPanel{150, 118, 307, 164};
constexpr Corners kKeyReminder{156, 119, 305, 163};
constexpr int kKeyReminderTextX = 157;
constexpr int kKeyReminderFirstLine = 120;
constexpr int kKeyReminderLineStep = 11;
constexpr int kKeyReminderStripX = 152;
// The band under the result pictures where the board picture names the pieces' owners, the top of its text
// below the band's top, and a strip of the sky's background right of it, four pixels wide.
constexpr Corners kOwnersBand{145, 177, 315, 198};
constexpr int kOwnersBandTextDy = 6;
constexpr int kOwnersBandStripX = 316;

// Two players on one screen: the owners' names beside the pieces in the band above (each from the left of
// its text to the space's end, and its text's left and top), and a band between the move number's window
// and the keys' reminder where the turn and the winner are named, with a strip of the sky right of it.
constexpr Corners kRedOwner{191, 177, 233, 198};
constexpr Corners kYellowOwner{251, 177, 315, 198};
constexpr Point kRedOwnerText{193, 183};
constexpr Point kYellowOwnerText{253, 183};
constexpr Corners kTurnBand{146, 97, 315, 115};
constexpr int kTurnBandTextY = 102;

// The results kept against the computer, on the comfort controls' end screens: a band above every result
// picture, under the move number's window, and the top of its text.
constexpr Corners kTallyBand{146, 96, 315, 108};
constexpr int kTallyBandTextY = 98;

// The description: its lines from (5, 4) down, 12 pixels apart.
constexpr int kDescriptionX = 5;
constexpr int kDescriptionTop = 4;
constexpr int kDescriptionLineStep = 12;
// A framed box at the right of the description's screen, over the rows of its 10th and 11th lines, where
// those lines of the game's own description end well left of it.
constexpr Corners kDescriptionGoOn{214, 109, 316, 134};

}  // namespace layout
