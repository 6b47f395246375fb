/*
 * Runs the page that lists the cards found on the machine and opens sheets for a chosen card.
 * CCardList fills m_CardInfo (kMaxCards records); each list item stores its record index as item
 * data, and m_strPortName holds the port for that index, so a selection maps back to records
 * through its port. A one-shot timer started in OnInitDialog runs the first detection once the
 * page is up. Detection runs in a modal CDetectCardsDlg given m_hDetectThread, and
 * WaitForDetection keeps scans one at a time, including at destruction. The card sheet is followed
 * by a fresh listing, because the card may have changed.
 */
#include "ornaprop/PropCards.h"

#include <cstring>
#include <memory>
#include <new>

#include "CardList.h"
#include "ornaprop/AppletSheet.h"
#include "ornaprop/CardsControls.h"
#include "ornaprop/DetectCardsDlg.h"
#include "ornaprop/FirmwareLevels.h"
#include "ornaprop/HelpTopic.h"
#include "ornaprop/PropCard.h"
#include "ornaprop/PropListProf.h"
#include "ornaprop/Resources.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace {

using namespace ornaprop;

constexpr std::uint32_t kDetectTimer = 1;
constexpr std::uint32_t kDetectDelayMs = 100;  // lets the page show before the detection runs

void Message(std::uint32_t id) {
    ui::MessageBox(ThisModule(), id);
}

// The list item's text: string 59143 with the port name for its "%s".
std::string CardItemText(const char* port) {
    // Only the first "%s" is replaced; a text without one is used as it is, without the port.
    std::string text = ThisModule().String(kIdsCardItem);
    if (auto at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, port);
    }
    return text;
}

}  // namespace

CPropCards::CPropCards() : ui::PropertyPage(ThisModule(), kIddCards) {}

// A detection thread that is still scanning is waited for, and its handle closed, before the page
// goes away.
CPropCards::~CPropCards() {
    WaitForDetection();
}

void CPropCards::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Control(cards::kCardList, m_pCardList);
}

bool CPropCards::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    if (!m_pCardList) {
        return true;
    }
    // Images are 16 by 16 with a mask; index 0 is the small card icon every item uses, and index 1
    // is the detection icon.
    m_ImageList.Create(16, 16, true, 2, 10);
    m_ImageList.Add(ThisModule().Icon(kIconCardSmall));
    m_ImageList.Add(ThisModule().Icon(kIconCardDetect));
    m_pCardList->SetImageList(&m_ImageList);
    // A single unnamed column, 35 horizontal base units wide, holds each item's text.
    m_pCardList->InsertColumn(0, "", 35 * ui::kBaseUnitX);

    // A failed first read shows the message and skips the timer, so no detection runs
    // automatically.
    if (!FillCardList()) {
        Message(kIdsDetectFailed);
        return true;
    }
    // The stored list shows at once; the fresh detection follows once the page is up.
    SetTimer(kDetectTimer, kDetectDelayMs);
    return true;
}

void CPropCards::OnTimer(std::uint32_t id) {
    if (id != kDetectTimer) {
        ui::PropertyPage::OnTimer(id);
        return;
    }
    // The timer is killed before detection starts, so it fires only once.
    KillTimer(kDetectTimer);
    DetectCards();
}

bool CPropCards::OnCommand(int id, int code) {
    switch (id) {
        case cards::kRefresh:
            DetectCards();
            return true;
        case cards::kProperties:
            OpenCardProperties();
            return true;
        case cards::kProfileProperties:
            OpenProfileProperties();
            return true;
        case ui::kHelpCommand:
            ShowHelpTopic(*this, kHelpCards);
            return true;
        default:
            return ui::PropertyPage::OnCommand(id, code);
    }
}

ui::MessageResult CPropCards::OnNotify(const ui::Notification& notification) {
    if (notification.id != cards::kCardList) {
        return ui::PropertyPage::OnNotify(notification);
    }
    switch (notification.code) {
        // The profile controls follow the selection however the user moved it, arrows included.
        case ui::kItemChanged:
        case ui::kItemClick:
        case ui::kItemRightClick:
        case ui::kItemRightDoubleClick:
            OnListClick();
            return 0;
        case ui::kItemDoubleClick:
            OpenCardProperties();
            return 0;
        default:
            return ui::PropertyPage::OnNotify(notification);
    }
}

bool CPropCards::FillCardList() {
    // A scan (one that Escape cut short, or another process's) holds the card list while it
    // probes, and the read waits for it: busy until the list is drawn.
    ui::WaitCursor busy;
    // count goes in as the array's capacity, and the clearing loop below uses the value it holds
    // afterwards as the number of records filled.
    int count = kMaxCards;
    if (CCardList().GetCardInfoList(m_CardInfo.data(), count) != 0) {
        return false;
    }
    // Records past this listing would otherwise keep an earlier listing's cards, and a click
    // would take their firmware for the selected card's.
    for (int i = count; i < kMaxCards; ++i) {
        m_CardInfo[i] = _CardInfo{};
    }

    int first = -1;
    int firstRecord = -1;
    for (int i = 0; i < count; ++i) {
        const _CardInfo& card = m_CardInfo[i];
        // Only records whose nInserted is 1 become items; the others stay in m_CardInfo but cannot
        // be selected.
        if (card.nInserted != 1) {
            continue;
        }
        int item = m_pCardList->InsertItem(i, CardItemText(card.szPort), 0);
        if (item < 0) {
            continue;
        }
        // The item data is the record index i rather than the item's position, because skipped
        // records mean the two need not match.
        m_pCardList->SetItemData(item, static_cast<std::uintptr_t>(i));
        m_strPortName[i] = card.szPort;
        // Each new item is deselected as it is added, so after the loop only the first one is
        // selected.
        m_pCardList->SetItemState(item, 0, ui::kItemSelected | ui::kItemFocused);
        if (first < 0) {
            first = item;
            firstRecord = i;
        }
    }

    // With no inserted card both buttons are disabled. Otherwise the first card is selected, its
    // profile controls follow its firmware, and Properties is enabled.
    if (first >= 0) {
        m_pCardList->SetItemState(first, ui::kItemSelected | ui::kItemFocused,
                                  ui::kItemSelected | ui::kItemFocused);
        EnableProfileControls(firstRecord);
        Item(cards::kProperties)->Enable(true);
    } else {
        Item(cards::kProperties)->Enable(false);
        Item(cards::kProfileProperties)->Enable(false);
    }
    return true;
}

void CPropCards::DetectCards() {
    // A detection that Escape cut short may still be scanning; one scan at a time, so that its
    // close request can never reach the next dialog.
    WaitForDetection();
    // The list is cleared before the dialog and refilled after it, and the wait cursor and mouse
    // capture are held while the dialog runs.
    CDetectCardsDlg dialog(m_hDetectThread);
    m_pCardList->DeleteAllItems();
    ui::BeginWaitCursor();
    ui::SetCapture(this);
    dialog.DoModal();
    ui::EndWaitCursor();
    ui::ReleaseCapture();
    if (!FillCardList()) {
        Message(kIdsRefreshFailed);
    }
    m_pCardList->SetFocus();
}

void CPropCards::WaitForDetection() {
    if (m_hDetectThread == sys::kNoHandle) {
        return;
    }
    // A zero timeout only polls; the wait cursor appears only when the thread is still running and
    // the wait blocks.
    if (sys::Wait(m_hDetectThread, 0) != sys::WaitResult::Signaled) {
        ui::WaitCursor busy;
        sys::Wait(m_hDetectThread, sys::kInfinite);
    }
    sys::CloseHandle(m_hDetectThread);
    // The handle is reset to kNoHandle, so a later call, such as the one from the destructor,
    // returns at once.
    m_hDetectThread = sys::kNoHandle;
}

void CPropCards::EnableProfileControls(int record) {
    // An index outside 0..kMaxCards-1 leaves the controls as they are.
    if (record < 0 || record >= kMaxCards) {
        return;
    }
    // The minor version must be strictly greater than kLastMinorWithoutProfiles; an equal version
    // disables the profile button, group and text.
    bool bEnable = m_CardInfo[record].SoftwareVer.nMinor > kLastMinorWithoutProfiles;
    for (int id : {cards::kProfileProperties, cards::kProfileGroup, cards::kProfileText}) {
        Item(id)->Enable(bEnable);
    }
}

void CPropCards::OnListClick() {
    int item = m_pCardList->FirstSelected();
    if (item < 0) {
        return;
    }
    // The modulo keeps the stored item data inside the port array. The port is then compared with
    // every record, and each match re-runs EnableProfileControls, so when ports are duplicated the
    // last match decides.
    const std::string& port = m_strPortName[m_pCardList->ItemData(item) % kMaxCards];
    for (int i = 0; i < kMaxCards; ++i) {
        if (port == m_CardInfo[i].szPort) {
            EnableProfileControls(i);
        }
    }
}

void CPropCards::OpenCardProperties() {
    CPropCard page;
    // A nothrow new yields null instead of throwing, and the check below turns that into the
    // out-of-memory message.
    std::unique_ptr<CAppletSheet> sheet(
        new (std::nothrow) CAppletSheet(ThisModule().String(kIdsCardSheet), m_pMainSheet, 0));
    if (!sheet) {
        Message(kIdsNoMemory);
        return;
    }
    page.SetHasHelp(true);
    sheet->AddPage(&page);

    // The selection is checked after the page has been added, so this path takes the page back out
    // before returning.
    int item = m_pCardList->FirstSelected();
    if (item < 0) {
        Message(kIdsSelectCard);
        sheet->RemovePage(&page);
        return;
    }
    const std::string& port = m_strPortName[m_pCardList->ItemData(item) % kMaxCards];
    // Init reports an unreadable card itself and returns 0; the sheet is then not shown, but the
    // list is still refilled below.
    if (page.Init(sheet.get(), port)) {
        sheet->m_nHorizontalOffset = 0;
        sheet->m_nVerticalOffset = 0;
        sheet->DoModal();
    }
    // The page is taken off the sheet before the sheet is destroyed, so the sheet no longer refers
    // to this local page.
    sheet->RemovePage(&page);
    sheet.reset();

    // The card page may have changed the card (its firmware, say): list afresh.
    m_pCardList->DeleteAllItems();
    if (!FillCardList()) {
        Message(kIdsDetectFailed);
    }
    m_pCardList->SetFocus();
}

void CPropCards::OpenProfileProperties() {
    CPropListProf page;
    int item = m_pCardList->FirstSelected();
    if (item < 0) {
        Message(kIdsSelectCard);
        return;
    }
    const std::string& port = m_strPortName[m_pCardList->ItemData(item) % kMaxCards];
    const _CardInfo* card = nullptr;
    // The first record whose port matches decides the region; without a match the method returns
    // without a message.
    for (const _CardInfo& record : m_CardInfo) {
        if (std::strcmp(record.szPort, port.c_str()) == 0) {
            card = &record;
            break;
        }
    }
    if (!card) {
        return;
    }
    // Only EURO cards get the international title; every other type gets the North American one.
    std::uint32_t title = card->VersionType == VERSIONTYPE_EURO ? kIdsProfilesInternational
                                                                : kIdsProfilesNorthAmerica;
    std::unique_ptr<CAppletSheet> sheet(
        new (std::nothrow) CAppletSheet(ThisModule().String(title), m_pMainSheet, 0));
    if (!sheet) {
        Message(kIdsNoMemory);
        return;
    }
    page.m_pParentSheet = sheet.get();
    // If the profiles cannot be loaded, the sheet is destroyed without being shown, and the page
    // was never added to it.
    if (!page.InitProfiles(port, &m_Storage, card->VersionType)) {
        return;
    }
    page.SetHasHelp(true);
    sheet->AddPage(&page);
    sheet->m_nHorizontalOffset = 0;
    sheet->m_nVerticalOffset = 0;
    sheet->DoModal();
    sheet->RemovePage(&page);
    sheet.reset();
    m_pCardList->SetFocus();
}
