#pragma once

#include <span>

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

}  // namespace vemora::form1_layout
