/*
 * Shows property pages as one modal dialog, with a row of tabs above and OK, Cancel and Help
 * buttons below. DoModal sizes the window to the largest page template, creates the buttons and
 * shows the start page. It then runs the thread's modal loop until EndSheet sets the ended flag.
 * Pages are created the first time they are shown and destroyed when the loop ends. Switching
 * pages and OK first ask the active page's OnKillActive, so a page can hold the user until its
 * data is valid.
 */
#include "platform/ui/PropertySheet.h"

#include <algorithm>

#include "platform/ui/UiThread.h"

namespace ui {

namespace {

// Room around the pages, in dialog units: a row of tabs above, a row of buttons below.
constexpr int kMargin = 4;
constexpr int kTabsHeight = 14;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

}  // namespace

PropertySheet::PropertySheet(std::string title, Window* parent, int startPage)
    : m_title(std::move(title)), m_pParentWindow(parent), m_nStart(startPage) {}

PropertySheet::~PropertySheet() {
    Destroy();
}

// A null page or one already in the sheet is ignored; the page learns its sheet here.
void PropertySheet::AddPage(PropertyPage* page) {
    if (page && std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end()) {
        page->m_pSheet = this;
        m_pages.push_back(page);
        Changed();
    }
}

void PropertySheet::RemovePage(PropertyPage* page) {
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end()) {
        return;
    }
    // Keeps m_nActive on the same page: with the third page active, removing the first makes it
    // index 1. Removing the active page shows the page now at its place, or the new last one:
    // removing index 2 of 3 shows index 1. This happens only while the sheet window exists.
    int index = static_cast<int>(it - m_pages.begin());
    page->Destroy();
    page->m_pSheet = nullptr;
    m_pages.erase(it);
    if (m_nActive == index) {
        m_nActive = -1;
        if (Exists() && !m_pages.empty()) {
            ShowPage(std::min(index, PageCount() - 1));
        }
    } else if (m_nActive > index) {
        --m_nActive;
    }
    Changed();
}

void PropertySheet::RemovePage(int index) {
    RemovePage(Page(index));
}

PropertyPage* PropertySheet::Page(int index) const {
    return index >= 0 && index < PageCount() ? m_pages[index] : nullptr;
}

int PropertySheet::DoModal() {
    // A sheet with no pages is not shown and returns -1.
    if (m_pages.empty()) {
        return -1;
    }
    UiThread& thread = UiThread::Current();
    Window* previousFocus = thread.focus;
    // Focus is restored after the loop only if this handle still names a window endpoint, since
    // the window it came from may be gone by then.
    sys::WindowHandle previousHandle = previousFocus ? previousFocus->Handle() : 0;

    // The page area is as large as the largest template in each direction; a page whose template
    // is not found adds nothing.
    int pageWidth = 0;
    int pageHeight = 0;
    for (PropertyPage* page : m_pages) {
        if (const DialogTemplate* dialog = page->GetModule().Dialog(page->TemplateId())) {
            pageWidth = std::max(pageWidth, dialog->cx);
            pageHeight = std::max(pageHeight, dialog->cy);
        }
    }
    m_bEnded = false;
    m_nResult = 0;
    m_nActive = -1;
    SetOwner(m_pParentWindow ? m_pParentWindow : thread.ActiveModal());
    // With pages 100 units high, the buttons start at 4 + 14 + 100 + 4 = 122 and the window is 122
    // + 14 + 4 = 140 high.
    int buttonsTop = kMargin + kTabsHeight + pageHeight + kMargin;
    Create(nullptr, 0, m_title,
           Rect{0, 0, pageWidth + 2 * kMargin, buttonsTop + kButtonHeight + kMargin},
           style::kCaption | style::kSystemMenu);

    const std::pair<int, const char*> buttons[] = {
        {kIdOk, "OK"}, {kIdCancel, "Cancel"}, {kIdHelpButton, "&Help"}};
    // The buttons are aligned to the right. In a window 200 wide they sit at 200 - 4 - 3 * 54 + 4
    // = 38, then 92 and 146, and the last ends at 196, one margin from the edge.
    int x = Bounds().cx - kMargin -
            static_cast<int>(std::size(buttons)) * (kButtonWidth + kButtonGap) + kButtonGap;
    for (auto [id, text] : buttons) {
        ControlTemplate line{ControlKind::PushButton, id, text,
                             Rect{x, buttonsTop, kButtonWidth, kButtonHeight},
                             id == kIdOk ? style::kDefaultButton : 0u};
        if (id == kIdHelpButton) {
            line.style |= style::kKeepFocus;  // help is about where the user was
        }
        auto button = std::make_unique<Button>(ControlKind::PushButton);
        button->Create(this, line, ToolkitModule());
        m_buttons.push_back(std::move(button));
        x += kButtonWidth + kButtonGap;
    }

    // A start page out of range falls back to the first; if that page cannot be created, the sheet
    // window is destroyed and -1 returned.
    int start = m_nStart >= 0 && m_nStart < PageCount() ? m_nStart : 0;
    if (!ShowPage(start)) {
        Destroy();
        return -1;
    }
    OnInitDialog();
    thread.RunModal(*this, [this] { return m_bEnded; });
    // Pages are destroyed with the window but stay in the sheet, so it can be shown again.
    for (PropertyPage* page : m_pages) {
        page->Destroy();
    }
    Destroy();
    m_buttons.clear();
    m_nActive = -1;
    if (previousHandle && sys::IsWindowEndpoint(previousHandle)) {
        previousFocus->SetFocus();
    }
    return m_nResult;
}

bool PropertySheet::ShowPage(int index) {
    PropertyPage* page = Page(index);
    if (!page) {
        return false;
    }
    // A page is created once, placed under the tabs and kept hidden until it is shown below; its
    // focus is set only when its OnInitDialog returns true.
    if (!page->Exists()) {
        if (!page->CreateFromTemplate(this, nullptr)) {
            return false;
        }
        page->Move(kMargin, kMargin + kTabsHeight);
        page->Show(false);
        if (page->OnInitDialog()) {
            page->StartFocus();
        }
    }
    if (PropertyPage* previous = ActivePage(); previous && previous != page) {
        previous->Show(false);
    }
    // m_nActive changes before the help button is updated and OnSetActive runs, so both see the
    // new page.
    m_nActive = index;
    page->Show(true);
    UpdateHelpButton();
    page->OnSetActive();
    Changed();
    return true;
}

bool PropertySheet::SetActivePage(int index) {
    if (!Page(index)) {
        return false;
    }
    // Choosing the page already shown succeeds without asking it; if OnKillActive returns false,
    // the current page stays and the call fails.
    if (index == m_nActive) {
        return true;
    }
    if (PropertyPage* active = ActivePage(); active && !active->OnKillActive()) {
        return false;
    }
    if (!ShowPage(index)) {
        return false;
    }
    ActivePage()->StartFocus();
    return true;
}

void PropertySheet::UpdateHelpButton() {
    if (Window* help = Item(kIdHelpButton)) {
        help->Enable(ActivePage() && ActivePage()->HasHelp());
    }
}

void PropertySheet::PressButton(int id) {
    if (auto* button = dynamic_cast<Button*>(Item(id))) {
        button->Click();
    }
}

void PropertySheet::Ok() {
    // A page that refuses to be left keeps the sheet open; otherwise only pages that were created
    // get OnOK, in page order.
    if (PropertyPage* active = ActivePage(); active && !active->OnKillActive()) {
        return;
    }
    for (PropertyPage* page : m_pages) {
        if (page->Exists()) {
            page->OnOK();
        }
    }
    EndSheet(kIdOk);
}

void PropertySheet::Cancel() {
    // Cancel asks no page for leave; each page that was created gets OnCancel.
    for (PropertyPage* page : m_pages) {
        if (page->Exists()) {
            page->OnCancel();
        }
    }
    EndSheet(kIdCancel);
}

void PropertySheet::EndSheet(int code) {
    // DoModal's modal loop tests m_bEnded, so the sheet ends once control returns to that loop.
    m_nResult = code;
    m_bEnded = true;
}

bool PropertySheet::OnInitDialog() {
    return true;
}

bool PropertySheet::OnCommand(int id, int) {
    switch (id) {
        case kIdOk:
            Ok();
            return true;
        case kIdCancel:
            Cancel();
            return true;
        case kIdHelpButton:
        case kHelpCommand:
            // Help goes to the active page as a help command only when that page has help; the
            // command counts as handled either way.
            if (PropertyPage* active = ActivePage(); active && active->HasHelp()) {
                active->Send(kCommandMessage, static_cast<std::uintptr_t>(kHelpCommand), 0);
            }
            return true;
    }
    return false;
}

// Closing the window cancels, as the Cancel button does.
void PropertySheet::OnClose() {
    Cancel();
}

}  // namespace ui
