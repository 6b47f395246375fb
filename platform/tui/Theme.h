// The look of the terminal front end as data: one table that gives each role (Cell.h) its
// colours and attributes on a colour terminal, and which of a cell's own attributes it keeps
// there (a mnemonic's underline, a header's boldness). On a monochrome terminal, and on any
// terminal when NO_COLOR is set, a cell is shown with its own attributes and no colour at all.
//
// A Theme is a small value: made once for a terminal, read by the display's thread.
#pragma once

#include <cstdint>

#include "platform/tui/Cell.h"

namespace tui {

// The terminal's colour numbers; 8 to 15 are the bright ones.
namespace colour {
inline constexpr short kBlack = 0;
inline constexpr short kRed = 1;
inline constexpr short kYellow = 3;
inline constexpr short kBlue = 4;
inline constexpr short kCyan = 6;
inline constexpr short kWhite = 7;  // light grey on most terminals
inline constexpr short kGrey = 8;
inline constexpr short kBrightWhite = 15;
}  // namespace colour

struct RoleColours {
    short foreground;
    short background;
    std::uint8_t attr;  // attr::kBold ... attr::kDim
    std::uint8_t kept;  // the cell's own attributes shown as well
};

// The table: the colours of a role.
const RoleColours& ColoursOf(Role role);

// How the display shows a cell: attributes (attr::kBold ... attr::kDim) and a colour pair,
// 0 for the terminal's default colours.
struct CellLook {
    std::uint8_t attr = 0;
    int pair = 0;
    bool operator==(const CellLook&) const = default;
};

class Theme {
  public:
    // A pair's colours as the terminal can show them.
    struct Pair {
        short foreground;
        short background;
    };

    // Monochrome.
    Theme() = default;
    // For a terminal with that many colours (fewer than 8: monochrome) and the value of
    // NO_COLOR (null when unset; set and not empty means no colour).
    static Theme ForTerminal(int colours, const char* noColor);

    bool HasColour() const { return m_nColours > 0; }
    // Pairs 1 to kRoleCount, one per role.
    static int PairOf(Role role) { return static_cast<int>(role) + 1; }
    Pair ColoursOfPair(int pair) const;
    CellLook Look(const Cell& cell) const;

  private:
    int m_nColours = 0;  // 0: monochrome
};

}  // namespace tui
