// How painted cells are shown: the theme's roles and colours, the monochrome fallback (NO_COLOR
// or a terminal without colours), the shadow, and the characters of frames and 8-bit texts
// under a UTF-8 and under the C locale.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>

#include "TuiTestKit.h"
#include "platform/tui/Glyph.h"
#include "platform/tui/Theme.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ProgressBar.h"

namespace {

using namespace tuitest;
using tui::Role;

// Clamps to (0, 0) when the text isn't found, so At is never given -1; the failed expectation
// already reports it.
const tui::Cell& CellOf(const Painted& painted, const std::string& what) {
    ui::CellRect at = painted.Find(what);
    EXPECT_GE(at.column, 0) << what << "\n" << painted.text;
    return painted.screen.At(std::max(0, at.column), std::max(0, at.row));
}

// The small dialog with its Cancel button disabled and the focus on OK.
struct SmallDialogPainted {
    // The dialog is declared first, since the constructor sets its items before painting.
    OpenDialog dialog{kSmallDialog};
    Painted painted;
    ui::CellRect frame;
    // Each item is put in the state that the tests check: Cancel disabled, progress at half, first
    // entry chosen, focus on OK.
    SmallDialogPainted() {
        dialog.Item(ui::kIdCancel)->Enable(false);
        dialog.ItemAs<ui::ProgressBar>(kProgressId)->SetPos(50);
        dialog.ItemAs<ui::DropDownList>(kDropId)->SetCurSel(0);
        dialog.Item(ui::kIdOk)->SetFocus();
        Paint(painted, {&dialog});
        frame = tui::Painter::FrameOf(dialog, 80, 24);
    }
};

TEST(Look, RolesOfTheParts) {
    SmallDialogPainted small;
    const Painted& painted = small.painted;
    const ui::CellRect& frame = small.frame;
    EXPECT_EQ(painted.screen.At(0, 0).role, Role::Desktop);
    // The frame's top-left cell belongs to the window, not the desktop.
    EXPECT_EQ(painted.screen.At(frame.column, frame.row).role, Role::Window);  // the frame
    EXPECT_EQ(CellOf(painted, "Small").role, Role::Title);
    EXPECT_EQ(CellOf(painted, "< OK").role, Role::Focus);
    EXPECT_EQ(CellOf(painted, "Cancel").role, Role::Disabled);
    EXPECT_EQ(CellOf(painted, "Tick").role, Role::Window);
    // An unfocused check box takes the window's role, its box as well as its label.
    EXPECT_EQ(CellOf(painted, "[ ] Tick").role, Role::Window);
    ui::CellRect bar = painted.Find("[#####");
    // The match starts at '[', so bar.column + 1 is the first filled cell of the bar.
    EXPECT_EQ(painted.screen.At(bar.column + 1, bar.row).role, Role::Progress);
    EXPECT_EQ(CellOf(painted, "50%").role, Role::ProgressText);
    EXPECT_EQ(CellOf(painted, "[==]").role, Role::Icon);
    EXPECT_EQ(CellOf(painted, "First").role, Role::Field);

    // Without the focus, OK is the default button, and the edit that has it shows its field.
    small.dialog.Item(kEditId)->SetFocus();
    small.dialog.ItemAs<ui::Edit>(kEditId)->SetText("Quilan");
    small.dialog.ItemAs<ui::Edit>(kEditId)->SetSelection(0, 2);
    Painted again;
    Paint(again, {&small.dialog});
    EXPECT_EQ(CellOf(again, "< OK").role, Role::DefaultButton);
    ui::CellRect edit = again.Find("Quilan");
    EXPECT_EQ(again.screen.At(edit.column, edit.row).role, Role::Selection);
    // SetSelection(0, 2) takes the first two letters, so the third cell, edit.column + 2, is back
    // to the field's role.
    EXPECT_EQ(again.screen.At(edit.column + 2, edit.row).role, Role::Field);
}

TEST(Look, WindowsCastAOneCellShadow) {
    SmallDialogPainted small;
    const tui::ScreenBuffer& screen = small.painted.screen;
    const ui::CellRect& frame = small.frame;
    // right is the first column past the frame and below the first row under it.
    int right = frame.column + frame.columns;
    int below = frame.row + frame.rows;
    struct Row {
        const char* what;
        int column;
        int row;
        bool bShadow;
    };
    // The shadow is one cell wide on the right and one row deep below, shifted down and right by
    // one: the top line's right neighbour and the cell below the left corner stay clear.
    for (Row row : {Row{"right of the top line", right, frame.row, false},
                    Row{"right of the second line", right, frame.row + 1, true},
                    Row{"right of the last line", right, below - 1, true},
                    Row{"the corner below", right, below, true},
                    Row{"below the left corner", frame.column, below, false},
                    Row{"below the second column", frame.column + 1, below, true},
                    Row{"two columns right", right + 1, frame.row + 1, false},
                    Row{"two rows below", frame.column + 1, below + 1, false}}) {
        SCOPED_TRACE(row.what);
        const tui::Cell& cell = screen.At(row.column, row.row);
        EXPECT_EQ(cell.role == Role::Shadow, row.bShadow);
        // The shadow is also dimmed so that it shows without colours.
        EXPECT_EQ((cell.attr & tui::attr::kDim) != 0, row.bShadow);  // dimmed without colour
    }
}

TEST(Look, WindowBehindAModalOneIsBehindAndInItsShadow) {
    OpenDialog below(kSmallDialog);
    OpenDialog above(kListDialog);
    auto* list = above.ItemAs<ui::ListView>(kListId);
    list->InsertColumn(0, "", 18 * ui::kBaseUnitX);
    list->InsertItem(0, "Office", -1);
    list->SetItemState(0, ui::kItemSelected, ui::kItemSelected);
    Painted painted;
    Paint(painted, {&below, &above});
    ui::CellRect lower = tui::Painter::FrameOf(below, 80, 24);
    ui::CellRect upper = tui::Painter::FrameOf(above, 80, 24);
    // The window under a modal one takes the Behind role for its frame and title alike.
    EXPECT_EQ(painted.screen.At(lower.column, lower.row).role, Role::Behind);
    EXPECT_EQ(CellOf(painted, "Sm").role, Role::Behind);
    EXPECT_EQ(CellOf(painted, "List").role, Role::Title);
    EXPECT_EQ(CellOf(painted, "Office").role, Role::Selection);
    // The upper window's shadow falls on the lower one.
    const tui::Cell& shaded = painted.screen.At(upper.column + upper.columns, upper.row + 2);
    EXPECT_TRUE(tui::ContainsCell(lower, upper.column + upper.columns, upper.row + 2));
    EXPECT_EQ(shaded.role, Role::Shadow);
}

TEST(Look, ColourTerminalShowsEachRoleInItsOwnColours) {
    tui::Theme theme = tui::Theme::ForTerminal(256, nullptr);
    ASSERT_TRUE(theme.HasColour());
    SmallDialogPainted small;
    const Painted& painted = small.painted;
    // Title bars, default buttons, selections, the progress bar and icons each have colours
    // of their own, none the same as the window's or the desktop's.
    std::set<std::pair<short, short>> seen;
    for (int pair = 1; pair <= tui::kRoleCount; ++pair) {
        tui::Theme::Pair colours = theme.ColoursOfPair(pair);
        seen.insert({colours.foreground, colours.background});
    }
    // Maps a role through its pair number to the pair's foreground and background.
    auto colours = [&](Role role) {
        tui::Theme::Pair pair = theme.ColoursOfPair(tui::Theme::PairOf(role));
        return std::make_pair(pair.foreground, pair.background);
    };
    for (Role role : {Role::Title, Role::DefaultButton, Role::Focus, Role::Selection,
                      Role::Progress, Role::Icon, Role::Shadow, Role::Disabled, Role::Behind}) {
        SCOPED_TRACE(static_cast<int>(role));
        EXPECT_NE(colours(role), colours(Role::Window));
        EXPECT_NE(colours(role), colours(Role::Desktop));
    }
    // On a colour theme the focus keeps its own pair, and the reverse attribute the cell carries
    // is not shown.
    tui::CellLook focus = theme.Look(CellOf(painted, "< OK"));
    EXPECT_EQ(focus.pair, tui::Theme::PairOf(Role::Focus));
    EXPECT_FALSE(focus.attr & tui::attr::kReverse);  // the colours show it, not reverse video
    tui::CellLook shadow = theme.Look(
        painted.screen.At(small.frame.column + small.frame.columns, small.frame.row + 1));
    EXPECT_EQ(shadow.pair, tui::Theme::PairOf(Role::Shadow));
    EXPECT_EQ(theme.Look(painted.screen.At(0, 0)).pair, tui::Theme::PairOf(Role::Desktop));
    // A mnemonic stays underlined: "&Tick me".
    EXPECT_TRUE(theme.Look(CellOf(painted, "Tick")).attr & tui::attr::kUnderline);
}

TEST(Look, EightColourTerminalShowsBrightColoursAsBold) {
    tui::Theme theme = tui::Theme::ForTerminal(8, nullptr);
    ASSERT_TRUE(theme.HasColour());
    // A focus cell that carries reverse video.
    tui::Cell focus{'O', tui::attr::kReverse, Role::Focus};
    // With only eight colours, a bright colour is shown by adding bold.
    EXPECT_TRUE(theme.Look(focus).attr & tui::attr::kBold);
    for (int pair = 1; pair <= tui::kRoleCount; ++pair) {
        tui::Theme::Pair colours = theme.ColoursOfPair(pair);
        // Every pair keeps to colours 0 to 7.
        EXPECT_LT(colours.foreground, 8);
        EXPECT_LT(colours.background, 8);
    }
}

// NO_COLOR (set and not empty) and a terminal without colours both give today's monochrome
// drawing: the cells' own attributes and never a colour pair.
TEST(Look, MonochromeFallbackHasNoColourAtAll) {
    struct Row {
        const char* what;
        int colours;
        const char* noColor;
        bool bColour;
    };
    // The table covers 256 colours with and without NO_COLOR, no colours, an unknown count (-1)
    // and eight colours.
    for (Row row :
         {Row{"NO_COLOR set", 256, "1", false}, Row{"NO_COLOR empty", 256, "", true},
          Row{"NO_COLOR unset", 256, nullptr, true}, Row{"monochrome terminal", 0, nullptr, false},
          Row{"unknown colours", -1, nullptr, false}, Row{"eight colours", 8, nullptr, true}}) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(tui::Theme::ForTerminal(row.colours, row.noColor).HasColour(), row.bColour);
    }
    tui::Theme theme = tui::Theme::ForTerminal(256, "1");
    SmallDialogPainted small;
    const tui::ScreenBuffer& screen = small.painted.screen;
    // On the monochrome theme, every cell gives pair 0 and keeps only bold, reverse, underline and
    // dim of its own attributes.
    for (int row = 0; row < screen.Rows(); ++row) {
        for (int column = 0; column < screen.Columns(); ++column) {
            const tui::Cell& cell = screen.At(column, row);
            tui::CellLook look = theme.Look(cell);
            ASSERT_EQ(look.pair, 0) << column << "," << row;
            ASSERT_EQ(look.attr, cell.attr & (tui::attr::kBold | tui::attr::kReverse |
                                              tui::attr::kUnderline | tui::attr::kDim));
        }
    }
    const Painted& painted = small.painted;
    EXPECT_EQ(theme.Look(CellOf(painted, "< OK")).attr & tui::attr::kReverse,
              tui::attr::kReverse);                                             // the focus
    EXPECT_TRUE(theme.Look(CellOf(painted, "Cancel")).attr & tui::attr::kDim);  // disabled
    // A desktop cell carries none of those four attributes, so its look is the default one.
    EXPECT_EQ(theme.Look(painted.screen.At(0, 0)), tui::CellLook{});            // the desktop
}

// The characters of a painted frame, under the locale a test sets for the process.
class LocaleTest : public ::testing::Test {
  protected:
    // LC_ALL being unset differs from being empty, so its presence is stored apart from its value.
    void SetUp() override {
        const char* old = std::getenv("LC_ALL");
        m_bHadLcAll = old != nullptr;
        m_strOldLcAll = old ? old : "";
    }
    // Puts LC_ALL back as it was and sets LC_CTYPE to "C", so a test's locale doesn't reach later
    // tests.
    void TearDown() override {
        if (m_bHadLcAll) {
            setenv("LC_ALL", m_strOldLcAll.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
        std::setlocale(LC_CTYPE, "C");
    }
    // Gives six glyphs in order: the four corners, then the bottom edge's second cell and the left
    // edge's second row. With a frame at 19, 7 of 42 x 10, right is 60 and bottom 16.
    std::vector<tui::Glyph> FrameCorners(bool bUtf8) {
        Paint(m_painted, {&m_dialog});
        ui::CellRect frame = tui::Painter::FrameOf(m_dialog, 80, 24);
        int right = frame.column + frame.columns - 1;
        int bottom = frame.row + frame.rows - 1;
        std::vector<tui::Glyph> glyphs;
        for (auto [column, row] : {std::pair{frame.column, frame.row},
                                   {right, frame.row},
                                   {frame.column, bottom},
                                   {right, bottom},
                                   {frame.column + 1, bottom},
                                   {frame.column, frame.row + 1}}) {
            glyphs.push_back(tui::GlyphOf(m_painted.screen.At(column, row), bUtf8));
        }
        return glyphs;
    }

    OpenDialog m_dialog{kSmallDialog};
    Painted m_painted;
    bool m_bHadLcAll = false;
    std::string m_strOldLcAll;
};

using Kind = tui::Glyph::Kind;

TEST_F(LocaleTest, Utf8LocaleDrawsFramesWithBoxDrawingCharacters) {
    setenv("LC_ALL", "C.UTF-8", 1);
    // Under a UTF-8 locale the user's character set is taken and reported as true.
    ASSERT_TRUE(tui::TakeUserCharacterSet());
    // Under UTF-8 each frame part is a box-drawing code point, with a blank byte.
    std::vector<tui::Glyph> expected = {{Kind::Code, ' ', U'\u250C'}, {Kind::Code, ' ', U'\u2510'},
                                        {Kind::Code, ' ', U'\u2514'}, {Kind::Code, ' ', U'\u2518'},
                                        {Kind::Code, ' ', U'\u2500'}, {Kind::Code, ' ', U'\u2502'}};
    EXPECT_EQ(FrameCorners(true), expected);
    // The progress bar is a row of full blocks.
    m_dialog.ItemAs<ui::ProgressBar>(kProgressId)->SetPos(100);
    Paint(m_painted, {&m_dialog});
    ui::CellRect bar = m_painted.Find("[####");
    EXPECT_EQ(tui::GlyphOf(m_painted.screen.At(bar.column + 1, bar.row), true),
              (tui::Glyph{Kind::Code, ' ', U'\u2588'}));
}

TEST_F(LocaleTest, CLocaleDrawsFramesWithTheAlternateCharacterSet) {
    setenv("LC_ALL", "C", 1);
    // Under the C locale the call reports false, and frame parts become line glyphs: one
    // alternate-character-set letter each, with code 0.
    ASSERT_FALSE(tui::TakeUserCharacterSet());
    std::vector<tui::Glyph> expected = {{Kind::Line, 'l', 0}, {Kind::Line, 'k', 0},
                                        {Kind::Line, 'm', 0}, {Kind::Line, 'j', 0},
                                        {Kind::Line, 'q', 0}, {Kind::Line, 'x', 0}};
    EXPECT_EQ(FrameCorners(false), expected);
}

// A byte that is not printable ASCII takes one cell, shown as U+FFFD under UTF-8 and '?'
// elsewhere; showing it leaves the text as it was.
TEST(Glyphs, EightBitTextTakesOneCellAndStaysUnchanged) {
    OpenDialog dialog(kSmallDialog);
    // After 'B' come a byte above 0x7F, then "ro", then three more bytes that aren't printable
    // ASCII.
    const std::string name = "B\xFCro\x01\x7F\xFF";
    dialog.ItemAs<ui::Edit>(kEditId)->SetText(name);
    Painted painted;
    Paint(painted, {&dialog});
    ui::CellRect at = painted.Find("B");
    ASSERT_GE(at.column, 0);
    const tui::ScreenBuffer& screen = painted.screen;
    EXPECT_EQ(tui::GlyphOf(screen.At(at.column + 1, at.row), true),
              (tui::Glyph{Kind::Code, ' ', U'\uFFFD'}));
    EXPECT_EQ(tui::GlyphOf(screen.At(at.column + 1, at.row), false),
              (tui::Glyph{Kind::Byte, '?', 0}));
    // The text after it keeps its place: one cell for each byte.
    EXPECT_EQ(screen.At(at.column + 2, at.row).ch, 'r');
    // Offsets 4 to 6 are the three trailing bytes, after 'B', the odd byte, 'r' and 'o'.
    for (int i = 4; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tui::GlyphOf(screen.At(at.column + i, at.row), false).byte, '?');
        EXPECT_EQ(tui::GlyphOf(screen.At(at.column + i, at.row), true).code, U'\uFFFD');
    }
    // Painting changed how the bytes look, never the edit's text.
    EXPECT_EQ(dialog.Item(kEditId)->Text(), name);
}

TEST(Glyphs, PicturesUseLinesAndBlocksOnlyUnderUtf8) {
    struct Row {
        char ch;
        char32_t utf8;  // 0: the character itself
    };
    // Each row pairs a character with the code point it becomes in a picture under UTF-8; 'Q' and
    // '.' have none.
    for (Row row : {Row{'|', U'\u2502'}, Row{'-', U'\u2500'}, Row{'=', U'\u2550'},
                    Row{'_', U'\u2581'}, Row{'#', U'\u2588'}, Row{'/', U'\u2571'},
                    Row{'\\', U'\u2572'}, Row{'Q', 0}, Row{'.', 0}}) {
        SCOPED_TRACE(row.ch);
        tui::Cell picture{row.ch, tui::attr::kPicture, Role::Window};
        tui::Glyph expected =
            row.utf8 ? tui::Glyph{Kind::Code, ' ', row.utf8} : tui::Glyph{Kind::Byte, row.ch, 0};
        EXPECT_EQ(tui::GlyphOf(picture, true), expected);
        EXPECT_EQ(tui::GlyphOf(picture, false), (tui::Glyph{Kind::Byte, row.ch, 0}));
        // Text outside pictures stays as it is.
        EXPECT_EQ(tui::GlyphOf({row.ch, 0, Role::Window}, true),
                  (tui::Glyph{Kind::Byte, row.ch, 0}));
    }
}

TEST(Glyphs, Utf8CodesetNames) {
    // Case and the hyphen don't matter; any other name, an empty one or null is not UTF-8.
    for (const char* name : {"UTF-8", "utf-8", "UTF8", "utf8"}) {
        EXPECT_TRUE(tui::IsUtf8Codeset(name)) << name;
    }
    for (const char* name :
         std::initializer_list<const char*>{"ANSI_X3.4-1968", "ISO-8859-1", "", nullptr}) {
        EXPECT_FALSE(tui::IsUtf8Codeset(name)) << (name ? name : "null");
    }
}

}  // namespace
