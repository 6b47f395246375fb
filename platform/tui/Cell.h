// One character cell of the terminal: a byte of 8-bit text and how it is shown.
//
// A cell carries two descriptions of its look, and the display uses one of them: the attributes
// of a monochrome terminal (reverse video, dimming) and the role of what it belongs to, which the
// theme turns into colours (Theme.h). The painter sets both, so the monochrome drawing never
// depends on the colours.
#pragma once

#include <cstdint>

namespace tui {

namespace attr {
inline constexpr std::uint8_t kBold = 1u << 0;
inline constexpr std::uint8_t kReverse = 1u << 1;
inline constexpr std::uint8_t kUnderline = 1u << 2;
inline constexpr std::uint8_t kDim = 1u << 3;
// The character is a letter of the VT100 line-drawing set ('q' horizontal, 'x' vertical,
// 'l' 'k' 'm' 'j' corners, 't' 'u' 'w' 'v' tees, 'a' shade); the display draws the line.
inline constexpr std::uint8_t kLine = 1u << 4;
// The character belongs to a picture drawn with ASCII characters; where the terminal shows
// Unicode, lines and blocks of it are drawn with their box-drawing and block characters.
inline constexpr std::uint8_t kPicture = 1u << 5;
}  // namespace attr

// What a cell belongs to, for the theme's colours.
enum class Role : std::uint8_t {
    Desktop,        // the screen behind every window
    Window,         // a window's face, frame and texts
    Title,          // the title in a window's top line
    Behind,         // every cell of a window that a modal window hides behind itself
    Shadow,         // the cells a window's shadow falls on
    Button,         // a push button
    DefaultButton,  // the button that Enter presses
    Focus,          // the control that has the focus
    Selection,      // selected list rows and text, the current tab
    Field,          // an edit's or a drop-down list's field
    Disabled,       // a control that cannot be used
    Progress,       // the filled part of a progress bar
    ProgressText,   // the percentage over the filled part
    Icon,           // a message box's icon and other icons
    Busy,           // the busy mark
};
inline constexpr int kRoleCount = static_cast<int>(Role::Busy) + 1;

struct Cell {
    char ch = ' ';
    std::uint8_t attr = 0;
    Role role = Role::Desktop;
    bool operator==(const Cell&) const = default;
};

// The plain character that stands for a cell in text (tests, logs): lines become - | + #.
char PlainCharacter(const Cell& cell);

}  // namespace tui
