// The terminal front end between real toolkit windows and a terminal that records what it was
// sent: lazy painting, damage only, the busy mark at once, clicks resolved, keys mapped, resize.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "TuiTestKit.h"
#include "platform/sys/Messages.h"
#include "platform/tui/TerminalFrontEnd.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/Edit.h"
#include "platform/ui/HelpViewer.h"

namespace {

using namespace tuitest;
using tui::TerminalEvent;

// A terminal that keeps what it shows, as cells.
class RecordingDisplay : public tui::Display {
  public:
    RecordingDisplay(int columns, int rows) { SetSize(columns, rows); }
    // Every resize replaces what was shown with default cells, so after it the display matches the
    // front end's screen again only if the front end writes every cell anew.
    void SetSize(int columns, int rows) {
        m_nColumns = columns;
        m_nRows = rows;
        m_shown.assign(static_cast<std::size_t>(columns) * rows, tui::Cell{});
    }
    int Columns() const override { return m_nColumns; }
    int Rows() const override { return m_nRows; }
    // Each write must lie inside the display: a failed ASSERT ends the call before any cell is
    // stored. The cell's index is row * columns + column, so column 5 of row 2 on 80 columns is
    // cell 165.
    void Write(int column, int row, const tui::Cell* cells, int count) override {
        ASSERT_GE(column, 0);
        ASSERT_LE(column + count, m_nColumns);
        ASSERT_LT(row, m_nRows);
        for (int i = 0; i < count; ++i) {
            m_shown[row * m_nColumns + column + i] = cells[i];
        }
        // Counts cells, not calls, so the tests can measure how much was repainted, for example 80
        // * 24 = 1920 for a whole screen.
        written += count;
    }
    void SetCursor(int column, int row, bool bVisible) override {
        cursorColumn = column;
        cursorRow = row;
        bCursorVisible = bVisible;
    }
    // A flush ends a suspension, as the front end flushing means it has taken the terminal back.
    void Flush() override {
        ++flushes;
        bSuspended = false;
    }
    void Suspend() override { bSuspended = true; }

    // Each row ends in '\n', so one row takes columns + 1 characters of the text; On turns an
    // offset back into a cell by that width.
    std::string Text() const {
        std::string text;
        for (int row = 0; row < m_nRows; ++row) {
            for (int column = 0; column < m_nColumns; ++column) {
                text += tui::PlainCharacter(m_shown[row * m_nColumns + column]);
            }
            text += '\n';
        }
        return text;
    }
    // Compares every cell with the front end's own buffer; only cell equality counts, not the
    // count of writes.
    bool SameAs(const tui::ScreenBuffer& screen) const {
        for (int row = 0; row < m_nRows; ++row) {
            for (int column = 0; column < m_nColumns; ++column) {
                if (!(m_shown[row * m_nColumns + column] == screen.At(column, row))) {
                    return false;
                }
            }
        }
        return true;
    }

    // Grows with every write and is never reset, so tests compare it with a value taken before.
    int written = 0;
    int flushes = 0;
    // Both stay -1 until the front end first places the cursor.
    int cursorColumn = -1;
    int cursorRow = -1;
    bool bCursorVisible = false;
    bool bSuspended = false;

  private:
    int m_nColumns = 0;
    int m_nRows = 0;
    std::vector<tui::Cell> m_shown;
};

// Events handed out one per wait; None when there are no more.
class ScriptedInput : public tui::Input {
  public:
    // The timeout is ignored and nothing blocks; each call takes the oldest queued event, or gives
    // a default event once the queue is empty.
    TerminalEvent Wait(int wakeDescriptor, std::chrono::nanoseconds) override {
        lastWake = wakeDescriptor;
        if (events.empty()) {
            return {};
        }
        TerminalEvent event = events.front();
        events.pop_front();
        return event;
    }
    void Key(std::string name, bool bAlt = false) {
        TerminalEvent event;
        event.type = TerminalEvent::Type::Key;
        event.key.name = std::move(name);
        event.key.bAlt = bAlt;
        events.push_back(event);
    }
    // Only the rectangle's column and row are used, so a click lands on its top-left cell.
    void Click(ui::CellRect at, ui::MouseButton button = ui::MouseButton::Left,
               bool bDouble = false) {
        TerminalEvent event;
        event.type = TerminalEvent::Type::Mouse;
        event.column = at.column;
        event.row = at.row;
        event.button = button;
        event.bDouble = bDouble;
        events.push_back(event);
    }
    std::deque<TerminalEvent> events;
    // Starts at -2 so a test can tell whether the front end waited at all and which descriptor it
    // passed on.
    int lastWake = -2;
};

class FrontEnd : public ::testing::Test {
  protected:
    // Descriptor 7 is checked against lastWake, which shows that the front end hands the caller's
    // descriptor to the input unchanged.
    ui::InputEvent Wait() { return front.WaitForInput(7, std::chrono::milliseconds(10)); }
    // Takes the first match in the display's text, row by row. With 81 characters a row, offset
    // 170 gives column 8 of row 2. If the text is missing, the expectation fails and the cell
    // returned has no meaning.
    ui::CellRect On(const std::string& what) {
        std::string text = display.Text();
        std::size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what << "\n" << text;
        int width = display.Columns() + 1;
        return {static_cast<int>(at % width), static_cast<int>(at / width), 1, 1};
    }

    // The display and input are declared before the front end, so both exist when it is built with
    // references to them.
    RecordingDisplay display{80, 24};
    ScriptedInput input;
    tui::TerminalFrontEnd front{display, input};
};

TEST_F(FrontEnd, PaintsLazilyAndThenOnlyWhatChanged) {
    OpenDialog dialog(kSmallDialog);
    front.ModalStarted(dialog);
    // Starting a window only records it; the paint waits for the first Wait.
    EXPECT_EQ(display.flushes, 0);  // nothing until the thread waits
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
    EXPECT_EQ(input.lastWake, 7);
    EXPECT_EQ(display.flushes, 1);
    EXPECT_EQ(display.written, 80 * 24);  // the first painting is all of it
    EXPECT_NE(display.Text().find("- Small -"), std::string::npos);
    EXPECT_TRUE(display.SameAs(front.Screen()));

    // Nothing changed: nothing is written.
    Wait();
    EXPECT_EQ(display.written, 80 * 24);

    // Three letters typed into an empty field: three cells.
    auto* edit = dialog.ItemAs<ui::Edit>(kEditId);
    edit->SetText("abc");
    front.Changed(*edit);
    Wait();
    // The field held no text before, so exactly the three cells that gained a letter are written.
    EXPECT_EQ(display.written, 80 * 24 + 3);
    EXPECT_TRUE(display.SameAs(front.Screen()));
    // The cursor follows the caret of the focused edit.
    ui::CellRect abc = On("abc");
    EXPECT_TRUE(display.bCursorVisible);
    // abc.column + 3 is the cell after the last letter.
    EXPECT_EQ(display.cursorColumn, abc.column + 3);
    EXPECT_EQ(display.cursorRow, abc.row);

    // The last window gone, the terminal goes back to the program; the next window is
    // painted whole, as the program may have written anything meanwhile.
    front.ModalEnded(dialog);
    EXPECT_TRUE(display.bSuspended);
    front.BusyChanged(true);  // nothing to mark
    EXPECT_TRUE(display.bSuspended);
    front.BusyChanged(false);
    OpenDialog next(kListDialog);
    front.ModalStarted(next);
    int before = display.written;
    Wait();
    EXPECT_FALSE(display.bSuspended);
    // The whole screen is written again, even the cells that would match, since the display's
    // content can't be trusted after a suspension.
    EXPECT_EQ(display.written, before + 80 * 24);
    EXPECT_NE(display.Text().find("- List -"), std::string::npos);
    EXPECT_EQ(display.Text().find("Small"), std::string::npos);
}

// BusyChanged flushes by itself, without a Wait, so this first flush also holds the window's first
// paint.
TEST_F(FrontEnd, BusyMarkIsDrawnAtOnce) {
    OpenDialog dialog(kSmallDialog);
    front.ModalStarted(dialog);
    front.BusyChanged(true);
    EXPECT_EQ(display.flushes, 1);
    EXPECT_NE(display.Text().find("Busy..."), std::string::npos) << display.Text();
    front.BusyChanged(false);
    EXPECT_EQ(display.flushes, 2);
    EXPECT_EQ(display.Text().find("Busy"), std::string::npos);
    // The busy mark shares the title line with the close box, which must come back once the mark
    // goes.
    EXPECT_NE(display.Text().find("[x]"), std::string::npos);  // the close box is back
}

TEST_F(FrontEnd, ClicksGoToTheWindowUnderThePointer) {
    OpenDialog dialog(kSmallDialog);
    front.ModalStarted(dialog);
    Wait();
    // Both clicks are queued before the Wait, and each Wait resolves only one of them.
    input.Click(On("< OK >"));
    input.Click(On("Tick me"), ui::MouseButton::Right, true);
    ui::InputEvent ok = Wait();
    ASSERT_EQ(ok.type, ui::InputEvent::Type::Mouse);
    EXPECT_EQ(ok.mouse.target, dialog.Item(ui::kIdOk));
    EXPECT_EQ(ok.mouse.button, ui::MouseButton::Left);
    EXPECT_FALSE(ok.mouse.bDouble);
    ui::InputEvent tick = Wait();
    EXPECT_EQ(tick.mouse.target, dialog.Item(kCheckId));
    EXPECT_EQ(tick.mouse.button, ui::MouseButton::Right);
    EXPECT_TRUE(tick.mouse.bDouble);
    // Outside every window: nothing.
    input.Click({0, 0, 1, 1});
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
}

TEST_F(FrontEnd, CloseBoxSendsACloseRequest) {
    OpenDialog dialog(kSmallDialog);
    front.ModalStarted(dialog);
    Wait();
    input.Click(On("[x]"));
    // The click on the close box gives no input event; it only posts a close request.
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
    EXPECT_FALSE(dialog.IsEnded());
    // The request is a message, so the dialog ends only once messages are pumped.
    sys::PumpMessages(0);
    EXPECT_TRUE(dialog.IsEnded());  // the close request cancels the dialog
}

TEST_F(FrontEnd, DropDownEntriesOpenOnAClickAndPick) {
    OpenDialog dialog(kSmallDialog);
    auto* drop = dialog.ItemAs<ui::DropDownList>(kDropId);
    front.ModalStarted(dialog);
    Wait();
    // The match begins at '|', the left edge of the field's arrow, so the click is on the arrow.
    ui::CellRect arrow = On("|v]");
    input.Click(arrow);
    ui::InputEvent open = Wait();
    ASSERT_EQ(open.type, ui::InputEvent::Type::Mouse);
    EXPECT_EQ(open.mouse.target, drop);
    // Item -1 means the field itself, not one of its entries.
    EXPECT_EQ(open.mouse.item, -1);
    ui::HandleInput(dialog, open);  // the toolkit gives it the focus
    // The toolkit changed the list's state, so the front end is told and paints the dropped
    // entries at the next Wait.
    front.Changed(*drop);
    Wait();
    input.Click(On("Third"));
    ui::InputEvent pick = Wait();
    EXPECT_EQ(pick.mouse.target, drop);
    // Entries count from 0, so "Third" is item 2.
    EXPECT_EQ(pick.mouse.item, 2);
    ui::HandleInput(dialog, pick);
    EXPECT_EQ(drop->CurSel(), 2);
    front.Changed(*drop);
    Wait();
    // The entries have gone; the field shows the choice.
    EXPECT_NE(display.Text().find("[Third"), std::string::npos) << display.Text();
    EXPECT_EQ(display.Text().find("Second"), std::string::npos);

    // Alt+Down opens them from the keyboard, Esc closes them without cancelling the dialog.
    input.Key("KEY_DOWN", true);
    // The front end consumes Alt+Down itself, and the entries appear only with the paint of the
    // following Wait.
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
    Wait();
    EXPECT_NE(display.Text().find("Second"), std::string::npos);
    // A raw byte 27, with no key name, is Esc; it closes the entries and the dialog stays open.
    input.events.push_back({TerminalEvent::Type::Key, tui::RawKey{27, "", false}});
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
    Wait();
    EXPECT_EQ(display.Text().find("Second"), std::string::npos);
}

TEST_F(FrontEnd, KeysAreMappedAndUnknownOnesDropped) {
    OpenDialog dialog(kSmallDialog);
    front.ModalStarted(dialog);
    // The test expects the first name as PageDown with Ctrl and the second as a key with no
    // mapping, which is dropped.
    input.Key("kNXT5");
    input.Key("KEY_F(9)");
    ui::InputEvent next = Wait();
    ASSERT_EQ(next.type, ui::InputEvent::Type::Key);
    EXPECT_EQ(next.key.key, ui::Key::PageDown);
    EXPECT_TRUE(next.key.bCtrl);
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
}

TEST_F(FrontEnd, ResizeRepaintsAndTooSmallIgnoresInput) {
    OpenDialog dialog(kSmallDialog);
    front.ModalStarted(dialog);
    Wait();
    int before = display.written;
    // 60 x 20 is below the 80 x 24 that the small dialog needs, so the front end paints the
    // notice.
    display.SetSize(60, 20);
    input.events.push_back({TerminalEvent::Type::Resize, {}});
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
    EXPECT_EQ(display.written, before + 60 * 20);  // all of it: the terminal's content is lost
    EXPECT_NE(display.Text().find("too small"), std::string::npos) << display.Text();
    EXPECT_EQ(display.Text().find("Small"), std::string::npos);

    // What the user cannot see is not acted on.
    input.events.push_back({TerminalEvent::Type::Key, tui::RawKey{'\r', "", false}});
    // Neither the Enter byte nor the click reaches the toolkit while the notice shows.
    input.Click({30, 10, 1, 1});
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);

    // 100 x 30 is large enough, so the dialog comes back in full and Enter is passed on.
    display.SetSize(100, 30);
    input.events.push_back({TerminalEvent::Type::Resize, {}});
    Wait();
    EXPECT_NE(display.Text().find("- Small -"), std::string::npos) << display.Text();
    EXPECT_TRUE(display.SameAs(front.Screen()));
    input.events.push_back({TerminalEvent::Type::Key, tui::RawKey{'\r', "", false}});
    EXPECT_EQ(Wait().key.key, ui::Key::Enter);
}

TEST_F(FrontEnd, HelpViewerScrollsWithTheKeys) {
    // The process id in the name keeps test runs in parallel from writing one file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tui-help-" + std::to_string(getpid()));
    {
        std::ofstream out(file);
        // The topic line's id is the one passed to ShowHelp, and its 40 lines are more than one
        // page.
        out << "@topic 0x5000 Cards\n";
        for (int i = 1; i <= 40; ++i) {
            out << "Help line " << i << "\n";
        }
    }
    ASSERT_TRUE(ui::ShowHelp(nullptr, file, 0x5000));
    ui::HelpViewer* viewer = ui::OpenHelpViewer();
    ASSERT_NE(viewer, nullptr);
    front.ModalStarted(*viewer);
    Wait();
    EXPECT_NE(display.Text().find("Help line 1 "), std::string::npos) << display.Text();
    EXPECT_EQ(display.Text().find("Help line 30"), std::string::npos);
    // The viewer uses each page key itself, so neither Wait returns it, and the third Wait paints
    // the new place.
    input.Key("KEY_NPAGE");
    input.Key("KEY_NPAGE");
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);  // used by the viewer
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
    Wait();
    EXPECT_NE(display.Text().find("Help line 30"), std::string::npos) << display.Text();
    EXPECT_EQ(display.Text().find("Help line 1 "), std::string::npos);
    // Esc still reaches the toolkit, which closes the viewer.
    input.events.push_back({TerminalEvent::Type::Key, tui::RawKey{27, "", false}});
    EXPECT_EQ(Wait().key.key, ui::Key::Escape);
    // The front end is told the window ended before the viewer closes; then the help file is
    // removed.
    front.ModalEnded(*viewer);
    viewer->Close();
    std::filesystem::remove(file);
}

// A dialog that a hang-up must leave to finish, as a download's.
class RunToEndDialog : public OpenDialog {
  public:
    RunToEndDialog() : OpenDialog(kSmallDialog) {}
    // Marks the dialog as one that a hang-up leaves running.
    bool RunsToItsEnd() const override { return true; }
};

TEST_F(FrontEnd, AHangUpCancelsEveryWindowAndLeavesADownloadToFinish) {
    OpenDialog sheet(kSmallDialog);
    front.ModalStarted(sheet);
    Wait();
    const int flushes = display.flushes;
    TerminalEvent hangUp;
    hangUp.type = TerminalEvent::Type::HangUp;
    input.events.push_back(hangUp);
    // A hang-up becomes Escape for the innermost window, here the sheet.
    EXPECT_EQ(Wait().key.key, ui::Key::Escape) << "the innermost window is cancelled";
    EXPECT_EQ(Wait().type, ui::InputEvent::Type::None) << "once";
    {
        RunToEndDialog download;
        front.ModalStarted(download);
        // With a window that runs to its end innermost, the hang-up gives no Escape, but waiting
        // still goes through the input with descriptor 7.
        EXPECT_EQ(Wait().type, ui::InputEvent::Type::None) << "a download is not cancelled";
        EXPECT_EQ(Wait().type, ui::InputEvent::Type::None);
        EXPECT_EQ(input.lastWake, 7) << "its messages still arrive";
        // Its result, once it ends, goes to standard error with the default button taken.
        ui::MessageBoxRequest result;
        result.text = "ERR0012 : Error occured\ninitializing the firmware download.";
        result.buttons = ui::Buttons::YesNo;
        result.defaultButton = ui::kIdNo;
        testing::internal::CaptureStderr();
        // After a hang-up no box is shown: the default button is returned at once, and the text
        // goes to standard error with its line break turned into a space and a newline at the end.
        EXPECT_EQ(front.MessageBox(result), ui::kIdNo);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "ERR0012 : Error occured initializing the firmware download.\n");
        // A file can't be chosen on a terminal that is gone.
        EXPECT_FALSE(front.OpenFile({}, nullptr));
        front.ModalEnded(download);
    }
    // With the download ended, the sheet is innermost again and gets one more Escape.
    EXPECT_EQ(Wait().key.key, ui::Key::Escape) << "innermost again: cancelled again";
    EXPECT_EQ(display.flushes, flushes) << "nothing is painted on a terminal that is gone";
}

}  // namespace
