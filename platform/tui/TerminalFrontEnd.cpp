/*
 * Connects the toolkit's modal loop to a Display and an Input. ModalStarted and ModalEnded keep
 * the stack of windows the painter draws, lowest first, and any change only marks the screen
 * dirty; WaitForInput repaints before it blocks, then maps terminal keys and clicks to toolkit
 * events through the painter's hit map, after the front end takes what only the terminal needs:
 * help scrolling, the drop-down entries and the close box. With no window left the display is
 * suspended, and the next Refresh repaints everything. After a hang-up each top window gets one
 * Escape, message boxes go to standard error and file dialogs fail.
 */
#include "platform/tui/TerminalFrontEnd.h"

#include <algorithm>
#include <cstdio>

#include "platform/tui/FileOpenDialog.h"
#include "platform/tui/KeyMap.h"
#include "platform/tui/MessageBoxDialog.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/Unattended.h"
#include "platform/ui/Window.h"

namespace tui {

TerminalFrontEnd::TerminalFrontEnd(Display& display, Input& input)
    : m_display(display), m_input(input) {
    // The screen buffer starts at the display's size.
    m_screen.Resize(display.Columns(), display.Rows());
}

void TerminalFrontEnd::ModalStarted(ui::Window& top) {
    m_windows.push_back(&top);
    // A new top window may get its own Escape after a hang-up.
    m_pCancelled = nullptr;
    // Dropped entries belong to the old top window, so they close.
    m_painter.SetDropped(nullptr);
    m_bDirty = true;
}

void TerminalFrontEnd::ModalEnded(ui::Window& top) {
    // The window is removed wherever it stands in the stack.
    std::erase(m_windows, &top);
    m_pCancelled = nullptr;
    m_painter.SetDropped(nullptr);
    m_bDirty = true;
    if (m_windows.empty()) {
        // Between windows the program's own output reaches the terminal as usual.
        m_display.Suspend();
        m_bSuspended = true;
    }
}

void TerminalFrontEnd::Changed(ui::Window&) {
    m_bDirty = true;
}

void TerminalFrontEnd::BusyChanged(bool bBusy) {
    m_bBusy = bBusy;
    m_bDirty = true;
    // Only repaints while a window is shown and the terminal has not hung up.
    if (!m_windows.empty() && !m_bHungUp) {
        Refresh();  // the thread is about to block: the mark must be seen now
    }
}

void TerminalFrontEnd::Refresh() {
    // The display's size is checked at each refresh, not only on Resize events.
    if (m_screen.Columns() != m_display.Columns() || m_screen.Rows() != m_display.Rows()) {
        m_screen.Resize(m_display.Columns(), m_display.Rows());
    }
    // After Suspend the program's own output may have changed the terminal, so the whole buffer is
    // invalidated before painting.
    if (m_bSuspended) {
        m_screen.Invalidate();
        m_bSuspended = false;
    }
    m_painter.Paint(m_screen, m_windows, m_bBusy);
    // Only the damaged spans are written; MarkShown after the flush records them as shown.
    for (const ScreenBuffer::Span& span : m_screen.Damage()) {
        m_display.Write(span.column, span.row, m_screen.RowCells(span.row) + span.column,
                        span.length);
    }
    const Painter::Cursor& cursor = m_painter.CursorPlace();
    // The cursor stays hidden unless an edit or a rename placed it in this painting.
    m_display.SetCursor(cursor.column, cursor.row, cursor.bVisible);
    m_display.Flush();
    m_screen.MarkShown();
    m_bDirty = false;
}

ui::InputEvent TerminalFrontEnd::WaitForInput(int wakeDescriptor,
                                              std::chrono::nanoseconds timeout) {
    if (m_bHungUp) {
        return WaitAfterHangUp(wakeDescriptor, timeout);
    }
    if (m_bDirty) {
        Refresh();
    }
    TerminalEvent event = m_input.Wait(wakeDescriptor, timeout);
    ui::InputEvent result;
    switch (event.type) {
        case TerminalEvent::Type::None:
            return result;
        case TerminalEvent::Type::HangUp:
            m_bHungUp = true;
            m_painter.SetDropped(nullptr);
            // The first hang-up passes a zero time-out, so the top window's Escape goes out at
            // once or nothing is returned without blocking.
            return WaitAfterHangUp(wakeDescriptor, std::chrono::nanoseconds(0));
        case TerminalEvent::Type::Resize:
            // The entries close because their place depends on the screen's size.
            m_screen.Resize(m_display.Columns(), m_display.Rows());
            m_painter.SetDropped(nullptr);
            Refresh();
            return result;
        case TerminalEvent::Type::Key: {
            ui::KeyEvent key = MapKey(event.key);
            // Nothing is acted on that the user cannot see.
            if (key.key == ui::Key::None || m_painter.IsTooSmall() || TakeKey(key)) {
                return result;
            }
            result.type = ui::InputEvent::Type::Key;
            result.key = key;
            return result;
        }
        case TerminalEvent::Type::Mouse: {
            if (m_painter.IsTooSmall()) {
                return result;
            }
            // A click outside every hit is dropped.
            HitMap::Hit hit = m_painter.Hits().At(event.column, event.row);
            if (!hit.window || TakeClick(hit, event)) {
                return result;
            }
            result.type = ui::InputEvent::Type::Mouse;
            result.mouse.target = hit.window;
            result.mouse.item = hit.item;
            result.mouse.button = event.button;
            result.mouse.bDouble = event.bDouble;
            return result;
        }
    }
    return result;
}

ui::InputEvent TerminalFrontEnd::WaitAfterHangUp(int wakeDescriptor,
                                                 std::chrono::nanoseconds timeout) {
    ui::InputEvent result;
    ui::Window* top = Top();
    // Each top window gets one Escape, tracked by m_pCancelled; a window that runs to its end gets
    // none.
    if (top && top != m_pCancelled && !top->RunsToItsEnd()) {
        m_pCancelled = top;
        result.type = ui::InputEvent::Type::Key;
        result.key.key = ui::Key::Escape;
        return result;
    }
    // After that Escape, only the wake descriptor or the time-out ends the wait, and an empty
    // event is returned.
    m_input.Wait(wakeDescriptor, timeout);
    return result;
}

bool TerminalFrontEnd::TakeKey(const ui::KeyEvent& key) {
    ui::Window* top = Top();
    if (!top) {
        return false;
    }
    if (top->Kind() == ui::WindowKind::HelpViewer) {
        ui::Window* text = top->Item(ui::HelpViewer::kTextId);
        // A page is one row less than the text's height, so one row stays in view; a 20-row text
        // scrolls 19.
        int page = text ? std::max(1, ui::DialogUnitsToCells(text->Bounds()).rows - 1) : 1;
        int delta = 0;
        switch (key.key) {
            case ui::Key::Up:
                delta = -1;
                break;
            case ui::Key::Down:
                delta = 1;
                break;
            case ui::Key::PageUp:
                delta = -page;
                break;
            case ui::Key::PageDown:
            case ui::Key::Space:
                delta = page;
                break;
            default:
                break;
        }
        if (delta != 0) {
            if (text && m_painter.ScrollText(*text, delta)) {
                m_bDirty = true;
            }
            // Scroll keys are taken even when the text did not move.
            return true;
        }
    }
    ui::DropDownList* dropped = m_painter.Dropped();
    if (dropped) {
        // The entries close with Enter, Esc or Space; arrows still pick.
        if (key.key == ui::Key::Enter || key.key == ui::Key::Escape || key.key == ui::Key::Space) {
            m_painter.SetDropped(nullptr);
            m_bDirty = true;
            return true;
        }
        // Tab closes the entries but is not taken, so the focus still moves.
        if (key.key == ui::Key::Tab) {
            m_painter.SetDropped(nullptr);
            m_bDirty = true;
        }
        // Other keys, such as the arrows, reach the focused list and change its pick.
        return false;
    }
    auto* drop = dynamic_cast<ui::DropDownList*>(ui::Window::Focus());
    // Alt+Down opens the focused drop-down when it is enabled.
    if (drop && drop->IsEnabled() && key.bAlt && key.key == ui::Key::Down) {
        m_painter.SetDropped(drop);
        m_bDirty = true;
        return true;
    }
    return false;
}

bool TerminalFrontEnd::TakeClick(const HitMap::Hit& hit, const TerminalEvent& event) {
    ui::Window* top = Top();
    if (hit.item == Painter::kCloseBox) {
        // Only a left click on the top window's close box posts the close message; every click
        // there is taken.
        if (hit.window == top && event.button == ui::MouseButton::Left) {
            top->Post(ui::kCloseMessage);
        }
        return true;
    }
    ui::DropDownList* dropped = m_painter.Dropped();
    auto* drop = dynamic_cast<ui::DropDownList*>(hit.window);
    if (dropped) {
        // Any click closes the entries; one on an entry also picks it.
        m_painter.SetDropped(nullptr);
        m_bDirty = true;
        // A click on the dropped list's field or frame is taken, so the entries just close; an
        // entry's click, with its index, goes on to the list.
        return drop == dropped && hit.item < 0;
    }
    if (drop && hit.item < 0 && event.button == ui::MouseButton::Left && drop->IsEnabled()) {
        m_painter.SetDropped(drop);  // shown once the click has given it the focus
        m_bDirty = true;
    }
    return false;
}

int TerminalFrontEnd::MessageBox(const ui::MessageBoxRequest& request) {
    if (m_bHungUp) {
        // With no terminal the text goes to standard error on one line and the default button is
        // the answer.
        std::string line = ui::OneLine(request.text) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        return request.defaultButton;
    }
    MessageBoxDialog dialog(request);
    return dialog.Run();
}

bool TerminalFrontEnd::OpenFile(const ui::OpenFileRequest& request, std::string* chosen) {
    if (m_bHungUp) {
        return false;
    }
    FileOpenDialog dialog(request);
    // A cancelled dialog leaves `chosen` untouched.
    if (!dialog.Run()) {
        return false;
    }
    if (chosen) {
        *chosen = dialog.Chosen();
    }
    return true;
}

void TerminalFrontEnd::HelpShown(ui::HelpViewer& viewer) {
    // The viewer runs modally like any window; its scroll keys are taken by TakeKey.
    viewer.RunModal();
}

}  // namespace tui
