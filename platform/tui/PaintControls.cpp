// How each kind of control looks in cells.
#include <algorithm>
#include <string>

#include "platform/tui/Painter.h"
#include "platform/tui/TextWrap.h"
#include "platform/ui/Button.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Static.h"
#include "platform/ui/UpDown.h"

namespace tui {

namespace {

// Reverse video marks a focused button or drop-down field, a selected list row or entry, and the
// selected part of a focused edit.
constexpr std::uint8_t kHighlight = attr::kReverse;

// Where the rows of a list view or text start so that `wanted` (-1: keep) is shown.
int FirstRowShowing(int first, int wanted, int rows, int count) {
    // A `wanted` of -1 skips the move, so the old first row is only clamped.
    if (wanted >= 0) {
        if (wanted < first) {
            first = wanted;
        } else if (wanted >= first + rows) {
            // The wanted row becomes the last one shown; with first 0, wanted 12 and 5 rows, first
            // becomes 8 and rows 8 to 12 show.
            first = wanted - rows + 1;
        }
    }
    // The upper bound keeps the last page full, and when everything fits it is 0; with 3 entries
    // in 5 rows, any start clamps to 0.
    return std::clamp(first, 0, std::max(0, count - rows));
}

// A control's label; a disabled control's mnemonic is not shown, as it cannot be used.
void PaintLabel(Canvas& area, int column, const ui::Window& control, std::uint8_t look, int width) {
    // Label is given the raw text with its mnemonic marker; the disabled branch hands LabelText's
    // result to plain Text instead.
    if (control.IsEnabled()) {
        area.Label(column, 0, control.Text(), look, width);
    } else {
        area.Text(column, 0, LabelText(control.Text()), look, width);
    }
}

}  // namespace

// Bounds are in dialog units relative to the parent, so the converted cells are taken inside the
// parent's canvas. Focus is shown only in the active (innermost) window.
void Painter::PaintControl(Canvas& client, ui::Window& control, bool bActive) {
    ui::CellRect cells = ui::DialogUnitsToCells(control.Bounds());
    Canvas area = client.Sub(cells);
    bool bFocus = bActive && control.HasFocus();
    std::uint8_t look = control.IsEnabled() ? 0 : attr::kDim;
    // A disabled control's canvas takes the Disabled role; Accent then leaves it unchanged, so
    // buttons, fields and selections inside it keep that role.
    if (!control.IsEnabled()) {
        area = Accent(area, Role::Disabled);
    }
    // Only push buttons, check boxes and edits break out to the whole-area hit at the end.
    // Drop-downs, lists and up-downs register their own hits, and the other kinds register none.
    switch (control.Kind()) {
        case ui::WindowKind::PropertyPage:
        case ui::WindowKind::Dialog:
            // Pages and nested dialogs paint their children inside their own area, with the same
            // active flag, so focus is still shown in them.
            PaintChildren(area, control, bActive);
            return;
        case ui::WindowKind::Text:
            PaintText(area, control, look);
            return;
        case ui::WindowKind::GroupBox: {
            area.Frame({0, 0, area.Columns(), area.Rows()}, look);
            // An empty caption gets no padding, so the frame's top line stays whole.
            std::string caption = control.Text().empty() ? "" : " " + control.Text() + " ";
            // The caption starts at column 2 and gets at most columns - 4 cells; on 20 columns it
            // ends by column 17, short of the corner at 19.
            area.Label(2, 0, caption, look, std::max(0, area.Columns() - 4));
            return;
        }
        case ui::WindowKind::EtchedLine:
            area.HorizontalLine(0, 0, area.Columns(), look);
            return;
        case ui::WindowKind::Icon:
        case ui::WindowKind::Picture:
            PaintImage(area, control);
            return;
        case ui::WindowKind::PushButton:
        case ui::WindowKind::CheckBox:
            PaintButton(area, control, bFocus, look);
            break;
        case ui::WindowKind::Edit:
            PaintEdit(area, control, bFocus, look);
            break;
        case ui::WindowKind::DropDownList:
            PaintDropDown(area, static_cast<ui::DropDownList&>(control), bFocus, look);
            return;
        case ui::WindowKind::ListView:
            PaintList(area, static_cast<ui::ListView&>(control), bFocus, look);
            return;
        case ui::WindowKind::UpDown:
            PaintUpDown(area, control, look);
            return;
        case ui::WindowKind::ProgressBar:
            PaintProgress(area, control, look);
            return;
        default:
            return;
    }
    // One hit covers the whole control, with item -1.
    Hit(area, {0, 0, area.Columns(), area.Rows()}, &control);
}

// The text is wrapped to the full width first; only when it has more lines than rows is it wrapped
// again one column narrower, leaving room for the bar.
void Painter::PaintText(Canvas& area, ui::Window& text, std::uint8_t look) {
    std::vector<std::string> lines = WrapText(text.Text(), area.Columns());
    int rows = area.Rows();
    int count = static_cast<int>(lines.size());
    if (count <= rows) {
        for (int i = 0; i < count; ++i) {
            area.Label(0, i, lines[i], look);
        }
        return;
    }
    // Too long for its box: the last column becomes a scroll bar and the text can scroll.
    lines = WrapText(text.Text(), area.Columns() - 1);
    // The narrower wrap can give a different line count, so count is taken again.
    count = static_cast<int>(lines.size());
    // Paint swaps the maps, so this is the first row recorded at the previous painting, including
    // any ScrollText move made since.
    auto previous = m_lastFirstRow.find(&text);
    int first =
        FirstRowShowing(previous == m_lastFirstRow.end() ? 0 : previous->second, -1, rows, count);
    m_firstRow[&text] = first;
    // The highest first row, which ScrollText clamps to.
    m_maxFirstRow[&text] = count - rows;
    for (int i = 0; i < rows && first + i < count; ++i) {
        area.Label(0, i, lines[first + i], look);
    }
    int bar = area.Columns() - 1;
    area.VerticalLine(bar, 0, rows, look);
    // The thumb's row is in proportion to the scroll; with 10 rows, 30 lines and first 20 it is 20
    // * 9 / 20 = 9, the last row. With one row it stays at 0.
    int thumb = rows <= 1 ? 0 : first * (rows - 1) / std::max(1, count - rows);
    // 'a' with kLine is a letter of the line-drawing set, so the thumb differs from the bar's
    // line.
    area.Put(bar, thumb, 'a', look | attr::kLine);
}

// Only a text painted scrolled at the last Paint has an entry, so any other window returns false.
// With first 3, a maximum of 10 and delta -5, the new first row clamps to 0.
bool Painter::ScrollText(const ui::Window& text, int delta) {
    auto first = m_firstRow.find(&text);
    if (first == m_firstRow.end()) {
        return false;
    }
    int moved = std::clamp(first->second + delta, 0, m_maxFirstRow[&text]);
    if (moved == first->second) {
        return false;
    }
    // The new row is stored in m_firstRow; the next Paint swaps it into m_lastFirstRow, where
    // PaintText reads it.
    first->second = moved;
    return true;
}

void Painter::PaintButton(Canvas& area, ui::Window& window, bool bFocus, std::uint8_t look) {
    auto& button = static_cast<ui::Button&>(window);
    std::uint8_t focus = bFocus ? kHighlight : 0;
    if (button.Kind() == ui::WindowKind::CheckBox) {
        // A check box is "[X]" or "[ ]" in columns 0 to 2 and its label from column 4.
        area.Text(0, 0, button.IsChecked() ? "[X]" : "[ ]", look);
        // Only the label takes the focus role and highlight, not the box.
        Canvas label = bFocus ? Accent(area, Role::Focus) : area;
        PaintLabel(label, 4, button, look | focus, std::max(0, area.Columns() - 4));
        return;
    }
    std::string label = LabelText(button.Text());
    int width = static_cast<int>(label.size());
    // "[ Label ]", or "[Label]" when that does not fit, or the label cut to the button.
    bool bPadded = width + 4 <= area.Columns();
    int box = std::min(width + (bPadded ? 4 : 2), area.Columns());
    int left = (area.Columns() - box) / 2;
    // A default button is bold and has angle brackets instead of square ones.
    std::uint8_t shown = look | focus | (button.IsDefault() ? attr::kBold : 0);
    Canvas face = Accent(area, bFocus               ? Role::Focus
                               : button.IsDefault() ? Role::DefaultButton
                                                    : Role::Button);
    // The box is filled first so the blanks around the label take its attributes.
    face.Fill({left, 0, box, 1}, ' ', shown);
    face.Put(left, 0, button.IsDefault() ? '<' : '[', shown);
    PaintLabel(face, left + (bPadded ? 2 : 1), button, shown, std::max(0, box - 2));
    face.Put(left + box - 1, 0, button.IsDefault() ? '>' : ']', shown);
}

void Painter::PaintEdit(Canvas& area, ui::Window& window, bool bFocus, std::uint8_t look) {
    auto& edit = static_cast<ui::Edit&>(window);
    // Brackets are drawn only when at least one field cell remains between them.
    bool bBrackets = area.Columns() >= 3;
    int field = area.Columns() - (bBrackets ? 2 : 0);
    int left = bBrackets ? 1 : 0;
    if (bBrackets) {
        area.Put(0, 0, '[', look);
        area.Put(area.Columns() - 1, 0, ']', look);
    }
    const std::string& text = edit.Text();
    // The caret is the selection's end, clamped to the text's length.
    int caret = static_cast<int>(std::min(edit.SelectionEnd(), text.size()));
    // The text scrolls so the caret fits in the field's last cell, which can be the cell after the
    // last character. With field 10 and caret 14, offset is 5 and the caret shows at left + 9.
    int offset = std::max(0, caret - (field - 1));
    // The underline shows the field's extent, and only while the edit is enabled.
    std::uint8_t fieldLook = look | (edit.IsEnabled() ? attr::kUnderline : 0);
    Canvas face = Accent(area, Role::Field);
    face.Fill({left, 0, field, 1}, ' ', fieldLook);
    face.Text(left, 0, std::string_view(text).substr(std::min<std::size_t>(offset, text.size())),
              fieldLook, field);
    if (!bFocus) {
        return;
    }
    int from = static_cast<int>(std::min(edit.SelectionStart(), edit.SelectionEnd()));
    int to = static_cast<int>(std::max(edit.SelectionStart(), edit.SelectionEnd()));
    if (from < to) {
        // The selection is shifted by the same offset as the text.
        Accent(area, Role::Selection).Mark({left + from - offset, 0, to - from, 1}, kHighlight);
    }
    // A caret cell with no columns places no cursor, so the cursor stays hidden as Paint reset it.
    ui::CellRect caretCell = area.ToScreen({left + caret - offset, 0, 1, 1});
    if (caretCell.columns > 0) {
        m_cursor = {caretCell.column, caretCell.row, true};
    }
}

void Painter::PaintDropDown(Canvas& area, ui::DropDownList& list, bool bFocus, std::uint8_t look) {
    // Only the first row is the field; the rest of a template's rectangle is where the entries
    // drop down.
    int width = area.Columns();
    std::uint8_t focus = bFocus ? kHighlight : 0;
    Canvas face = Accent(area, bFocus ? Role::Focus : Role::Field);
    area.Put(0, 0, '[', look);
    face.Fill({1, 0, std::max(0, width - 4), 1}, ' ', look | focus);
    face.Text(1, 0, list.ItemText(list.CurSel()), look | focus, std::max(0, width - 4));
    area.Text(width - 3, 0, "|v]", look);
    // Only the field row is hit, with item -1, which TakeClick reads as a click on the field.
    Hit(area, {0, 0, width, 1}, &list);
    // Paint clears the dropped list unless this flag is set, so the entries close once their list
    // loses the focus or is no longer painted.
    if (m_pDropped == &list && bFocus) {
        m_bDroppedShown = true;
    }
}

void Painter::PaintDroppedEntries(Canvas& screen, const Canvas& client, ui::DropDownList& list) {
    // Bounds are relative to the parent; the loop adds the offset of every ancestor below the
    // top-level window, whose place comes from the client canvas.
    ui::CellRect field = ui::DialogUnitsToCells(list.Bounds());
    for (const ui::Window* parent = list.Parent(); parent && parent->Parent();
         parent = parent->Parent()) {
        ui::CellRect offset = ui::DialogUnitsToCells(parent->Bounds());
        field.column += offset.column;
        field.row += offset.row;
    }
    field.column += client.Area().column;
    field.row += client.Area().row;
    // Below the field when the entries fit there or there is more room there, else above.
    int count = list.Count();
    // Both rooms leave two rows for the frame. Example: 24 rows, field row 10 and 5 entries give
    // roomBelow 11, so the frame takes rows 11 to 17.
    int roomBelow = screen.Rows() - (field.row + 1) - 2;
    int roomAbove = field.row - 2;
    // The entries go above only when they do not fit below and there is more room above.
    bool bBelow = roomBelow >= count || roomBelow >= roomAbove;
    int rows = std::min(count, bBelow ? roomBelow : roomAbove);
    // With no room either way nothing is painted, although the list stays the dropped one.
    if (rows <= 0) {
        return;
    }
    ui::CellRect frame{field.column, bBelow ? field.row + 1 : field.row - rows - 2, field.columns,
                       rows + 2};
    // Each painting starts from the top and moves just far enough to show the selection; with 5
    // rows and selection 8, first is 4.
    int first = FirstRowShowing(0, list.CurSel(), rows, count);
    // The filled frame covers whatever lies beneath the entries.
    screen.Fill(frame);
    screen.Frame(frame);
    PaintShadow(screen, frame);
    // The frame is hit with item -1 and each entry row with its index; TakeClick swallows the
    // former, so only a click on an entry reaches the list.
    Hit(screen, frame, &list, -1);
    for (int i = 0; i < rows && first + i < count; ++i) {
        int index = first + i;
        bool bCurrent = index == list.CurSel();
        std::uint8_t look = bCurrent ? kHighlight : 0;
        Canvas pen = bCurrent ? screen.WithRole(Role::Selection) : screen;
        ui::CellRect row{frame.column + 1, frame.row + 1 + i, frame.columns - 2, 1};
        pen.Fill(row, ' ', look);
        pen.Text(row.column, row.row, list.ItemText(index), look, row.columns);
        Hit(screen, row, &list, index);
    }
}

void Painter::PaintList(Canvas& outer, ui::ListView& list, bool bFocus, std::uint8_t look) {
    // The whole area is hit with item -1 before the row hits are added.
    Hit(outer, {0, 0, outer.Columns(), outer.Rows()}, &list, -1);
    Canvas area = outer;
    // The frame is drawn only when a cell at least 2 wide and 1 high remains inside it; it is bold
    // while the list has the focus.
    if (outer.Columns() >= 4 && outer.Rows() >= 3) {
        outer.Frame({0, 0, outer.Columns(), outer.Rows()}, look | (bFocus ? attr::kBold : 0));
        area = outer.Sub({1, 1, outer.Columns() - 2, outer.Rows() - 2});
    }
    int top = 0;
    int column = 1;  // column 0 marks the focused row
    if (list.HasHeader()) {
        for (const ui::ListView::Column& header : list.Columns()) {
            // Header widths are in dialog units; each header is cut one cell short of its column,
            // leaving a gap before the next.
            int width = std::max(1, header.width / ui::kBaseUnitX);
            area.Text(column, 0, header.text, look | attr::kBold, width - 1);
            column += width;
        }
        top = 1;
    }
    int rows = area.Rows() - top;
    int count = list.ItemCount();
    // The row to keep shown is the focused item, else the first selected, or while renaming the
    // renamed one; -1 keeps the old position.
    int wanted = list.FocusedItem() >= 0 ? list.FocusedItem() : list.FirstSelected();
    if (list.IsRenaming()) {
        wanted = list.RenamingItem();
    }
    // As for long texts, the first row of the previous painting carries over and is clamped again.
    auto previous = m_lastFirstRow.find(&list);
    int first = FirstRowShowing(previous == m_lastFirstRow.end() ? 0 : previous->second, wanted,
                                rows, count);
    m_firstRow[&list] = first;
    // The rows' one column reaches the list's right edge: cells are coarser than the pixels
    // its width was chosen in, and a label cut short at the column would lose its end.
    int width = area.Columns() - 1;
    const ui::ImageList* images = list.Images();
    int iconWidth = images ? std::max(1, images->Width() / ui::kBaseUnitX) : 0;
    for (int i = 0; i < rows && first + i < count; ++i) {
        int index = first + i;
        int row = top + i;
        bool bSelected = list.ItemState(index, ui::kItemSelected) != 0;
        std::uint8_t rowLook = look | (bSelected ? kHighlight : 0);
        Canvas rowPen = bSelected ? Accent(area, Role::Selection) : area;
        if (bFocus && index == list.FocusedItem()) {
            area.Put(0, row, '>', look | attr::kBold);
        }
        int at = 1;
        if (images) {
            const ui::Image* icon = images->Get(list.ItemImage(index));
            if (icon && !icon->rows.empty()) {
                area.Text(at, row, icon->rows[0], look, std::min(iconWidth, width));
            }
            at += iconWidth + 1;
        }
        int room = std::max(0, 1 + width - at);
        if (list.IsRenaming() && index == list.RenamingItem()) {
            const std::string& label = list.RenameText();
            // The rename field scrolls so the caret after the text fits; room 10 and a
            // 14-character name give offset 5, 9 characters shown and the caret in the last cell.
            int offset = std::max(0, static_cast<int>(label.size()) - (room - 1));
            Canvas field = Accent(area, Role::Field);
            field.Fill({at, row, room, 1}, ' ', attr::kUnderline);
            field.Text(at, row, std::string_view(label).substr(offset), attr::kUnderline, room);
            ui::CellRect caret =
                area.ToScreen({at + static_cast<int>(label.size()) - offset, row, 1, 1});
            if (bFocus && caret.columns > 0) {
                m_cursor = {caret.column, caret.row, true};
            }
        } else {
            rowPen.Fill({at, row, room, 1}, ' ', rowLook);
            rowPen.Text(at, row, list.ItemText(index), rowLook, room);
        }
        // The row's hit spans the whole width, marker column included, and carries the item's
        // index.
        Hit(area, {0, row, area.Columns(), 1}, &list, index);
    }
}

void Painter::PaintUpDown(Canvas& area, ui::Window& upDown, std::uint8_t look) {
    // Up above down when there are two rows, else side by side.
    if (area.Rows() >= 2) {
        area.Put(0, 0, '^', look);
        area.Put(0, 1, 'v', look);
        Hit(area, {0, 0, area.Columns(), 1}, &upDown, 0);
        Hit(area, {0, 1, area.Columns(), area.Rows() - 1}, &upDown, 1);
    } else {
        area.Put(0, 0, '^', look);
        area.Put(1, 0, 'v', look);
        Hit(area, {0, 0, 1, 1}, &upDown, 0);
        // On one row the up hit is only the first cell and the down hit takes the rest, at least
        // one cell.
        Hit(area, {1, 0, std::max(1, area.Columns() - 1), 1}, &upDown, 1);
    }
}

void Painter::PaintProgress(Canvas& area, ui::Window& window, std::uint8_t look) {
    auto& bar = static_cast<ui::ProgressBar&>(window);
    int percent = std::clamp(bar.Percent(), 0, 100);
    // Brackets are drawn only from 8 columns.
    bool bBrackets = area.Columns() >= 8;
    int inner = area.Columns() - (bBrackets ? 2 : 0);
    int left = bBrackets ? 1 : 0;
    if (bBrackets) {
        area.Put(0, 0, '[', look);
        area.Put(area.Columns() - 1, 0, ']', look);
    }
    // Example: 22 columns give inner 20, and 45% fills 20 * 45 / 100 = 9 cells, columns 1 to 9.
    int filled = inner * percent / 100;
    Accent(area, Role::Progress).Fill({left, 0, filled, 1}, 'a', look | attr::kLine);
    std::string figure = " " + std::to_string(percent) + "% ";
    // The figure is centred in the bar; " 45% " is 5 cells, so it starts at 1 + (20 - 5) / 2 = 8.
    int at = left + std::max(0, (inner - static_cast<int>(figure.size())) / 2);
    int written = area.Text(at, 0, figure, look | attr::kBold, inner);
    // The figure's cells over the filled part are shown on its colour.
    int over = std::min(written, left + filled - at);
    if (over > 0) {
        Accent(area, Role::ProgressText).Mark({at, 0, over, 1}, 0);
    }
}

void Painter::PaintImage(Canvas& area, ui::Window& window) {
    const ui::Image* image = static_cast<ui::Static&>(window).GetImage();
    // A control with no image paints nothing.
    if (!image) {
        return;
    }
    // A picture may be drawn with lines and blocks; an icon's few characters stay as they are.
    bool bPicture = window.Kind() == ui::WindowKind::Picture;
    // Pictures get kPicture, which the glyph mapping may turn into lines and blocks; icons are
    // written as plain text in the Icon role.
    Canvas pen = bPicture ? area : Accent(area, Role::Icon);
    for (std::size_t row = 0; row < image->rows.size(); ++row) {
        pen.Text(0, static_cast<int>(row), image->rows[row], bPicture ? attr::kPicture : 0,
                 area.Columns());
    }
}

}  // namespace tui
