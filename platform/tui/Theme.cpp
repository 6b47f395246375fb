#include "platform/tui/Theme.h"

#include <array>

namespace tui {

namespace {

using namespace colour;
constexpr std::uint8_t kBold = attr::kBold;
constexpr std::uint8_t kUnderline = attr::kUnderline;

// After the terminal dialog tools Linux users know: a blue desktop, grey windows with a dark
// shadow, the focus in white on red, selections in white on blue, fields in cyan.
constexpr std::array<RoleColours, kRoleCount> kTheme = {{
    /* Desktop */ {kWhite, kBlue, 0, kBold},
    /* Window */ {kBlack, kWhite, 0, kBold | kUnderline},
    /* Title */ {kRed, kWhite, kBold, kUnderline},
    /* Behind */ {kGrey, kWhite, 0, attr::kReverse},
    /* Shadow */ {kGrey, kBlack, 0, 0},
    /* Button */ {kBlack, kWhite, 0, kUnderline},
    /* DefaultButton */ {kBlue, kWhite, kBold, kUnderline},
    /* Focus */ {kBrightWhite, kRed, kBold, kUnderline},
    /* Selection */ {kBrightWhite, kBlue, kBold, kUnderline},
    /* Field */ {kBlack, kCyan, 0, 0},
    /* Disabled */ {kGrey, kWhite, 0, 0},
    /* Progress */ {kBlue, kBlue, 0, 0},
    /* ProgressText */ {kBrightWhite, kBlue, kBold, 0},
    /* Icon */ {kRed, kWhite, kBold, 0},
    /* Busy */ {kBlack, kYellow, kBold, 0},
}};

constexpr std::uint8_t kShownAttributes =
    attr::kBold | attr::kReverse | attr::kUnderline | attr::kDim;

}  // namespace

const RoleColours& ColoursOf(Role role) {
    return kTheme[static_cast<std::size_t>(role)];
}

Theme Theme::ForTerminal(int colours, const char* noColor) {
    Theme theme;
    bool bNoColor = noColor != nullptr && noColor[0] != '\0';
    if (!bNoColor && colours >= 8) {
        theme.m_nColours = colours;
    }
    return theme;
}

Theme::Pair Theme::ColoursOfPair(int pair) const {
    const RoleColours& role = kTheme.at(static_cast<std::size_t>(pair - 1));
    // A terminal of eight colours shows a bright foreground as the bold normal one.
    if (m_nColours < 16) {
        return {static_cast<short>(role.foreground % 8), static_cast<short>(role.background % 8)};
    }
    return {role.foreground, role.background};
}

CellLook Theme::Look(const Cell& cell) const {
    if (!HasColour()) {
        return {static_cast<std::uint8_t>(cell.attr & kShownAttributes), 0};
    }
    const RoleColours& role = ColoursOf(cell.role);
    auto shown = static_cast<std::uint8_t>(role.attr | (cell.attr & role.kept));
    if (m_nColours < 16 && role.foreground >= 8) {
        shown |= attr::kBold;
    }
    return {shown, PairOf(cell.role)};
}

}  // namespace tui
