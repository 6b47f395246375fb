/*
 * Paints every frame from scratch: Paint resets the hit map, cursor and per-frame flags, clears
 * the screen, and either shows the too-small notice or paints each existing window lowest first,
 * so later windows cover earlier ones. PaintTop centres a window in its frame, adds title, busy
 * mark or close box, paints a sheet's tabs, then its controls through PaintControl, then the
 * shadow, and last, for the active window only, the dropped entries. Hits are recorded in painting
 * order, and the first-row maps are swapped so that list and text positions carry from one
 * painting to the next.
 */
#include "platform/tui/Painter.h"

#include <algorithm>
#include <string>

#include "platform/tui/TextWrap.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/Template.h"
#include "platform/ui/Window.h"

namespace tui {

namespace {

// The client area is taken from the size only, at origin 0; FrameOf does the centring.
ui::CellRect ClientCells(const ui::Window& top) {
    const ui::Rect& bounds = top.Bounds();
    return ui::DialogUnitsToCells(ui::Rect{0, 0, bounds.cx, bounds.cy});
}

constexpr const char* kBusyMark = " Busy... ";

// A sheet's own layout keeps its first and last rows empty (a margin above the tabs, the
// lower half of its buttons): its frame lies on them, which gives its pages two rows more.
bool FrameOnClientEdges(const ui::Window& top) {
    // Only a property sheet's frame lies on its client edges.
    return top.Kind() == ui::WindowKind::PropertySheet;
}

}  // namespace

Canvas Painter::Accent(const Canvas& canvas, Role role) {
    // Only a canvas still in the Window role takes the new role; one in Behind or Disabled keeps
    // its role for every part.
    return canvas.PenRole() == Role::Window ? canvas.WithRole(role) : canvas;
}

ui::CellRect Painter::FrameOf(const ui::Window& top, int columns, int rows) {
    ui::CellRect client = ClientCells(top);
    // Example: a 78 x 22 cell client gives an 80 x 24 dialog frame at 0, 0 on 80 x 24; a sheet
    // with that client gets 80 x 22, centred at row 1. A frame larger than the screen is put at
    // the top-left.
    ui::CellRect frame{0, 0, client.columns + 2, client.rows + (FrameOnClientEdges(top) ? 0 : 2)};
    frame.column = std::max(0, (columns - frame.columns) / 2);
    frame.row = std::max(0, (rows - frame.rows) / 2);
    return frame;
}

void Painter::Paint(ScreenBuffer& screen, const std::vector<ui::Window*>& windows, bool bBusy) {
    m_hits.Clear();
    m_cursor = {};
    // After the swap, m_lastFirstRow holds the rows of the previous painting; a window not painted
    // this time drops out at the next swap.
    m_lastFirstRow.swap(m_firstRow);
    m_firstRow.clear();
    m_maxFirstRow.clear();
    m_bDroppedShown = false;
    screen.Clear();
    Canvas canvas(screen);
    // Under the minimum size only the notice is painted; the front end then ignores keys and
    // clicks.
    m_bTooSmall = screen.Columns() < kMinColumns || screen.Rows() < kMinRows;
    if (m_bTooSmall) {
        PaintNotice(canvas);
        return;
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->Exists()) {
            // Only the last window is active.
            PaintTop(canvas, *windows[i], i + 1 == windows.size(), bBusy);
        }
    }
    // A drop-down whose field was not painted focused loses its dropped state.
    if (!m_bDroppedShown) {
        m_pDropped = nullptr;
    }
}

void Painter::PaintNotice(Canvas& screen) {
    Canvas canvas = screen.WithRole(Role::Desktop);
    std::string notice = "The terminal is too small. This program needs " +
                         std::to_string(kMinColumns) + " x " + std::to_string(kMinRows) +
                         " characters; this one has " + std::to_string(canvas.Columns()) + " x " +
                         std::to_string(canvas.Rows()) + ". Please make it larger.";
    std::vector<std::string> lines = WrapText(notice, canvas.Columns());
    // The notice is centred vertically, and each line horizontally.
    int top = std::max(0, (canvas.Rows() - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int width = static_cast<int>(lines[i].size());
        canvas.Text(std::max(0, (canvas.Columns() - width) / 2), top + static_cast<int>(i),
                    lines[i], attr::kBold);
    }
}

void Painter::PaintTop(Canvas& screen, ui::Window& top, bool bActive, bool bBusy) {
    ui::CellRect frame = FrameOf(top, screen.Columns(), screen.Rows());
    std::uint8_t look = bActive ? 0 : attr::kDim;
    // An inactive window paints in the Behind role, which Accent then keeps for all its parts.
    Canvas window = screen.WithRole(bActive ? Role::Window : Role::Behind);
    // Filling the frame clears whatever lower windows left there.
    window.Fill(frame);
    window.Frame(frame, look);
    Hit(screen, frame, &top);
    int right = frame.column + frame.columns - 1;
    if (top.Style() & ui::style::kCaption) {
        std::string title = " " + top.Text() + " ";
        // The title starts two cells into the top line and is cut at columns - 8 cells.
        Accent(window, Role::Title)
            .Text(frame.column + 2, frame.row, title, look | (bActive ? attr::kBold : 0),
                  std::max(0, frame.columns - 8));
    }
    if (bActive && bBusy) {
        // The busy mark takes the close box's place, ending one cell before the top-right corner.
        int width = static_cast<int>(std::char_traits<char>::length(kBusyMark));
        screen.WithRole(Role::Busy)
            .Text(right - width - 1, frame.row, kBusyMark, attr::kReverse | attr::kBold);
    } else if (top.Style() & ui::style::kSystemMenu) {
        // "[x]" sits in the cells right - 4 to right - 2 and is hit with kCloseBox.
        window.Text(right - 4, frame.row, "[x]", look);
        Hit(screen, {right - 4, frame.row, 3, 1}, &top, kCloseBox);
    }
    // A sheet's client canvas includes the frame's top and bottom lines, which its layout keeps
    // empty.
    int inset = FrameOnClientEdges(top) ? 0 : 1;
    Canvas client = window.Sub(
        {frame.column + 1, frame.row + inset, frame.columns - 2, frame.rows - 2 * inset});
    // Tabs come first, so the pages' controls paint inside the tab frame.
    if (top.Kind() == ui::WindowKind::PropertySheet) {
        PaintTabs(client, top, bActive);
    }
    PaintChildren(client, top, bActive);
    PaintShadow(screen, frame);
    // The dropped entries come after the shadow so they sit over everything; the client canvas
    // gives their field's screen position.
    if (bActive && m_pDropped && m_bDroppedShown) {
        PaintDroppedEntries(screen, client, *m_pDropped);
    }
}

void Painter::PaintShadow(Canvas& screen, const ui::CellRect& frame) {
    Canvas shadow = screen.WithRole(Role::Shadow);
    // The shadow is the column right of the frame and the row below it, each shifted one cell.
    shadow.Mark({frame.column + frame.columns, frame.row + 1, 1, frame.rows}, attr::kDim);
    shadow.Mark({frame.column + 1, frame.row + frame.rows, frame.columns, 1}, attr::kDim);
}

void Painter::PaintTabs(Canvas& client, ui::Window& window, bool bActive) {
    auto& sheet = static_cast<ui::PropertySheet&>(window);
    ui::PropertyPage* active = sheet.ActivePage();
    if (!active || !active->Exists()) {
        return;
    }
    // A frame around the pages whose top line holds the tabs.
    ui::CellRect page = ui::DialogUnitsToCells(active->Bounds());
    // One cell around the active page, in the client canvas's cells.
    ui::CellRect frame{page.column - 1, page.row - 1, page.columns + 2, page.rows + 2};
    std::uint8_t look = bActive ? 0 : attr::kDim;
    client.Frame(frame, look);
    int column = frame.column + 1;
    for (int i = 0; i < sheet.PageCount(); ++i) {
        bool bCurrent = i == sheet.ActiveIndex();
        std::string caption = LabelText(sheet.Page(i)->Caption());
        // The current tab is bracketed and the others padded with spaces, so both take the same
        // width.
        std::string tab = bCurrent ? "[" + caption + "]" : " " + caption + " ";
        // The room ends before the frame's right corner; a tab cut there is hit only over the
        // cells Text wrote.
        int room = frame.column + frame.columns - 1 - column;
        Canvas pen = bCurrent ? Accent(client, Role::Selection) : client;
        int written = pen.Text(column, frame.row, tab,
                               look | (bCurrent ? attr::kBold | attr::kReverse : 0), room);
        Hit(client, {column, frame.row, written, 1}, &sheet, i);
        column += written;
        // One cell of line is left between tabs unless the corner is reached.
        if (column < frame.column + frame.columns - 1) {
            ++column;  // a piece of the line between tabs
        }
    }
}

void Painter::PaintChildren(Canvas& client, const ui::Window& parent, bool bActive) {
    for (ui::Window* child : parent.Children()) {
        // Hidden children are neither painted nor hit.
        if (child->IsVisible()) {
            PaintControl(client, *child, bActive);
        }
    }
}

}  // namespace tui
