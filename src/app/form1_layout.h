#pragma once

#include <QRect>
#include <QSize>
#include <span>
#include <vector>

#include "platform/twips.h"

namespace vemora::form1_layout {

// The designed places of the main window's controls, in twips. Option places are relative to
// their frame.

struct LabelRow {
    const char* name;
    const char* caption;
    int left, top;
};

struct TextBoxRow {
    int number;
    TwipsRect place;
    const char* defaultText;  // numbers are written in the user's number format at start-up
};

struct CheckRow {
    int number;
    TwipsRect place;
    const char* caption;
    bool checked;
};

struct OptionRow {
    int number;
    int left, top;  // inside the frame
    const char* caption;
};

struct FrameRow {
    const char* name;
    TwipsRect place;
    const char* caption;
    std::span<const OptionRow> options;
    int selected;  // the option selected at start
};

struct ButtonRow {
    int number;
    TwipsRect place;
    const char* caption;
};

std::span<const TextBoxRow> textBoxes();
std::span<const LabelRow> labels();
std::span<const CheckRow> checks();
std::span<const FrameRow> frames();
std::span<const ButtonRow> buttons();

// The window, the sheet area and its children.
constexpr TwipsRect kWindow{60, 345, 11880, 8205};
constexpr TwipsRect kPicBox{0, 0, 11850, 5475};
constexpr TwipsRect kPicMain{0, 0, 5235, 3855};
constexpr TwipsRect kVsbScroll{11520, 0, 255, 3855};
constexpr TwipsRect kHsbScroll{7440, 5160, 4335, 255};

// Pen controls and previews.
constexpr TwipsRect kHScroll1{5520, 7920, 1095, 225};
constexpr TwipsRect kHScroll2{3720, 7920, 1215, 225};
constexpr TwipsRect kPicture1{5040, 7800, 375, 375};
constexpr TwipsRect kPicture3{10680, 7650, 255, 255};
constexpr TwipsRect kPicture4{6720, 7800, 375, 375};

// Height of an option button inside its frame.
constexpr int kOptionHeight = 195;

// The boxes of the sheet parameters (Enter in one of them makes a new sheet).
constexpr int kSheetParameterBoxes[] = {1, 2, 16, 14, 15, 3, 9, 10, 11, 13, 28, 29};

// The sheet area and its two scroll bars in a client area of the given size (pixels), and how
// far the parameter panel below it moves down. At the designed size everything stands at its
// designed place; a larger client area goes to the sheet area, the scroll bars keeping their
// distances from its right and bottom edges and growing in length, the panel keeping its layout
// below it. Smaller than designed counts as designed (the window does not get smaller).
struct SheetAreaPlaces {
    QRect picBox, vsbScroll, hsbScroll;
    int panelShift = 0;
};
SheetAreaPlaces sheetAreaPlaces(QSize client, QSize designedClient);

// The order in which Tab visits controls at the given places: rows from top to bottom, each
// from left to right. A row starts at the topmost control not yet placed and takes every control
// whose top lies less than rowHeight below it; controls with the same left keep top to bottom.
std::vector<int> readingOrder(const std::vector<QRect>& places, int rowHeight);

}  // namespace vemora::form1_layout
