/*
 * Implements the half of a location page that both card variants share. It loads one location of
 * the profile given by SetProfile into member strings and control states, and keeps the controls
 * enabled to match the protocol, the check boxes and the typed texts. On OK it writes the location
 * back into the profile. The derived page supplies its own steps through the virtual hooks and
 * runs its checks in DoDataExchange through IsCheckedNow and Refuse. OnInitDialog loads, shows the
 * lists and sets the 2nd number's starting state in the order the variant asks for.
 */
#include "ornaprop/PropLocation.h"

#include <utility>

#include "ornaprop/HelpTopic.h"
#include "ornaprop/LocationControls.h"
#include "ornaprop/PageControls.h"
#include "ornaprop/ProfileResources.h"
#include "ornaprop/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/MessageBox.h"
#include "profilerules/ProfileCodes.h"
#include "profilerules/ProfileFields.h"

using namespace ornaprop;
using namespace ornaprop::location;
using namespace profilerules;

namespace {

// Maps a failing rule to its message id. SecondNumberEmpty falls to the final message, and so
// would Kept, which Refuse never passes here.
std::uint32_t MessageOf(Rule rule) {
    switch (rule) {
        case Rule::BadNumber:
            return kIdsBadNumber;
        case Rule::NumberTooLong:
            return kIdsNumberTooLong;
        case Rule::BadSpid:
            return kIdsBadSpid;
        case Rule::SpidTooLong:
            return kIdsSpidTooLong;
        case Rule::SecondNumberEmpty:
        case Rule::Kept:
            break;
    }
    return kIdsSecondNumberEmpty;
}

}  // namespace

CPropLocation::CPropLocation(Variant variant, std::string caption)
    : ui::PropertyPage(ThisModule(), variant.templateId, std::move(caption)), m_variant(variant) {}

// Must run before the dialog opens. The alternate location counts as disabled until LoadLocation
// reads its switch type.
void CPropLocation::SetProfile(int location, _STOREDPROFILE* profile) {
    m_nLocation = location;
    m_pProfile = profile;
    m_bAltEnabled = false;
}

_PROFILELOCATION& CPropLocation::Location() const {
    return IsAlternate() ? m_pProfile->Alternate : m_pProfile->Primary;
}

bool CPropLocation::IsMultilinkSelected() const {
    // False while the protocol list is unbound; CodeAt turns the current entry into a protocol
    // code.
    return m_cbProtocol && CodeAt(Protocols(), m_cbProtocol->CurSel()) == kMultilinkPpp;
}

bool CPropLocation::IsSecondNumberInUse() const {
    // A ticked box counts only while it is enabled.
    return m_btnSecondNumber && m_btnSecondNumber->IsChecked() && m_btnSecondNumber->IsEnabled();
}

bool CPropLocation::IsCheckedNow(const ui::DataExchange& exchange, int which) const {
    // Checks run only when saving and only until one has failed, so one OK shows at most one
    // message.
    return !exchange.Failed() && exchange.IsSaving() &&
           IsChecked({IsLocationActive(), IsMultilinkSelected(), IsSecondNumberInUse()}, which);
}

void CPropLocation::ExchangeCommonControls(ui::DataExchange& exchange) {
    exchange.Control(kSecondNumber, m_btnSecondNumber);
    exchange.Check(kSecondNumber, m_bSecondNumber);
    exchange.Control(kProtocol, m_cbProtocol);
    exchange.Control(kSwitchType, m_cbSwitchType);
}

void CPropLocation::Refuse(ui::DataExchange& exchange, Rule rule) const {
    if (rule == Rule::Kept) {
        return;
    }
    ui::MessageBox(ThisModule(), MessageOf(rule));
    exchange.Fail();
}

void CPropLocation::FollowFirstNumber(bool bFirstGiven) {
    // Example: with Multilink PPP, a 1st number given and the box ticked, both the box and the 2nd
    // area are enabled; with no 1st number, both are disabled.
    bool bUsable = bFirstGiven && IsMultilinkSelected();
    EnableSecondArea(bUsable && IsTicked(*this, kSecondNumber));
    EnableControls(*this, {kSecondNumber}, bUsable);
}

void CPropLocation::EnableLocation() {
    // Only the alternate page gets here. Its protocol stays disabled because the protocol is
    // chosen on the primary page.
    m_bAltEnabled = true;
    EnableControls(
        *this, {kFirstGroup, kSecondGroup, kNumber1Label, kNumber1, kSwitchLabel, kProtocolLabel},
        true);
    EnableControls(*this, {kProtocol}, false);
    EnableOwnControls(true);
    EnableControls(*this, {kNumber2Label}, true);
    FollowFirstNumber(IsFirstNumberGiven());
}

void CPropLocation::DisableLocation() {
    m_bAltEnabled = false;
    EnableControls(*this,
                   {kFirstGroup, kNumber1Label, kNumber1, kSwitchType, kSwitchLabel, kProtocolLabel,
                    kProtocol, kSecondGroup, kNumber2Label},
                   false);
    EnableOwnControls(false);
    EnableSecondArea(false);
    EnableControls(*this, {kSecondNumber}, false);
}

void CPropLocation::ShowProtocol() {
    // A stored code the list does not offer shows the first entry.
    m_cbProtocol->SetCurSel(EntryOf(Protocols(), m_pProfile->Protocol).value_or(0));
    if (!IsMultilinkSelected()) {
        DisableSecondControls();
    } else if (IsLocationActive()) {
        RefreshSecondArea();
    }
}

void CPropLocation::RefreshSecondArea() {
    FollowFirstNumber(IsFirstNumberGiven());
}

void CPropLocation::LoadOwnFields(const _PROFILELOCATION&) {}

// The other 2nd-number controls keep the state the protocol gave them.
void CPropLocation::StartWithOwnSecond(bool) {}

void CPropLocation::ShowLists() {
    ShowProtocol();
}

void CPropLocation::LoadLocation() {
    const _PROFILELOCATION& location = Location();
    m_strNumber1 = FieldText(location.Number1);
    // A folded location stores its 1st number again as the 2nd, as judged by the variant's rule;
    // its 2nd number is shown empty so the page can start with the box unticked.
    m_bFolded =
        m_variant.bWithSpids ? IsFoldedNorthAmerica(location) : IsFoldedInternational(location);
    m_strNumber2 = m_bFolded ? std::string() : FieldText(location.Number2);
    LoadOwnFields(location);

    // The primary location is always active, so it shows its caption text instead of the
    // alternate's enable box.
    if (!IsAlternate()) {
        ShowControl(*this, kPrimaryText, true);
        ShowControl(*this, kAltEnabled, false);
        return;
    }
    // The switch type kAlternateDisabled marks an alternate location that is switched off.
    if (location.SwitchType != kAlternateDisabled) {
        EnableLocation();
    } else {
        DisableLocation();
    }
    EnableControls(*this, {kProtocol}, false);
    ShowControl(*this, kPrimaryText, false);
    ShowControl(*this, kAltEnabled, true);
}

void CPropLocation::SetSecondNumberStart() {
    bool bLocationOn = IsLocationActive();
    // Three starting states. (a) No 1st number: ticked but locked. (b) Folded: unticked with the
    // area off. (c) Two numbers of their own: ticked, with the page's own step deciding the rest.
    if (StartsWithoutFirstNumber()) {
        SetTick(*this, kSecondNumber, true);
        m_bSecondNumber = true;
        EnableSecondArea(false);
        EnableControls(*this, {kSecondNumber}, false);
    } else if (m_bFolded) {
        SetTick(*this, kSecondNumber, false);
        m_bSecondNumber = false;
        EnableSecondArea(false);
        EnableControls(*this, {kSecondNumber}, bLocationOn);
    } else {
        SetTick(*this, kSecondNumber, true);
        m_bSecondNumber = true;
        EnableControls(*this, {kSecondNumber}, bLocationOn);
        StartWithOwnSecond(bLocationOn);
    }
}

bool CPropLocation::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    LoadLocation();
    ShowLists();
    if (m_variant.bSecondStartsBeforeExchange) {
        SetSecondNumberStart();
        UpdateData(false);
    } else {
        UpdateData(false);
        SetSecondNumberStart();
    }
    // Whatever setup did, the page starts unmodified.
    m_bModified = false;
    return true;
}

bool CPropLocation::OnSetActive() {
    ShowLists();  // the primary page may have changed them
    // Pushes the members into the controls after the lists were refreshed.
    UpdateData(false);
    return true;
}

void CPropLocation::StoreLocation() {
    // The new location is built on a copy and assigned in one step below.
    _PROFILELOCATION& stored = Location();
    _PROFILELOCATION next = stored;
    StoreSwitchType(next);
    bool bSecondInUse = m_bSecondNumber && IsControlEnabled(*this, kSecondNumber);
    // A disabled location's 2nd number keeps the values it was loaded with.
    bool bOwnSecond = bSecondInUse || (!IsLocationActive() && m_bSecondNumber);
    // Without a 2nd number of its own, the 1st is stored in both places; e.g. a 1st number of
    // 5551234 with the box unticked stores 5551234 as both Number1 and Number2.
    LocationTexts texts{m_strNumber1, {}, bOwnSecond ? m_strNumber2 : m_strNumber1, {}};
    ChooseTexts(next, bOwnSecond, texts);
    // The texts go in together or not at all: no check ran on a disabled location, and a
    // refused value beside accepted ones would store a pair the user never entered.
    if (KeepTheRules(texts, m_variant.bWithSpids)) {
        SetField(next.Number1, texts.number1);
        // Number3 and Number4 are cleared on each store.
        SetField(next.Number3, "");
        SetField(next.Number2, texts.number2);
        SetField(next.Number4, "");
        if (m_variant.bWithSpids) {
            SetField(next.Spid1, texts.spid1);
            SetField(next.Spid2, texts.spid2);
        }
    }
    stored = next;

    // Only informs: the location has already been stored.
    if (bSecondInUse && IsLocationActive() && IsSecondARepeat()) {
        ui::MessageBox(
            ThisModule(),
            IsAlternate() ? m_variant.sameAlternateMessage : m_variant.samePrimaryMessage,
            ui::kOk | ui::kIconInformation);
    }
}

void CPropLocation::OnOK() {
    // A failed exchange has shown its message and leaves the profile untouched.
    if (!UpdateData(true)) {
        return;
    }
    // Only the primary page stores the protocol; the alternate page shows it disabled.
    if (!IsAlternate()) {
        if (std::optional<std::int32_t> code = CodeAt(Protocols(), m_cbProtocol->CurSel())) {
            m_pProfile->Protocol = *code;
        }
    }
    StoreLocation();
}

void CPropLocation::OnCancel() {
    // A cancelled sheet does not count as a change on the list page.
    m_bModified = false;
}

void CPropLocation::OnProtocolChanged() {
    // Written at once, so that the alternate page shows it.
    std::optional<std::int32_t> code = CodeAt(Protocols(), m_cbProtocol->CurSel());
    if (!code) {
        return;
    }
    m_pProfile->Protocol = *code;
    if (!IsMultilinkSelected()) {
        DisableSecondControls();
    } else if (IsLocationActive()) {
        RefreshSecondArea();
    }
    m_bModified = true;
}

void CPropLocation::OnSecondNumberClicked() {
    // The member is toggled, and the area follows the box's own tick.
    m_bSecondNumber = !m_bSecondNumber;
    EnableSecondArea(IsTicked(*this, kSecondNumber));
    EnableControls(*this, {kSecondNumber}, true);
    m_btnSecondNumber->SetFocus();
    m_bModified = true;
}

bool CPropLocation::OnCommand(int id, int code) {
    switch (id) {
        case kProtocol:
            if (code == ui::kSelectionChange) {
                OnProtocolChanged();
            }
            return true;
        case kAltEnabled:
            // On the alternate page the box switches the whole location on or off; the primary
            // page ignores it.
            if (IsAlternate()) {
                if (m_bAltEnabled) {
                    DisableLocation();
                } else {
                    EnableLocation();
                }
                m_bModified = true;
            }
            return true;
        case kNumber2:
            if (code == ui::kEditChange) {
                m_bModified = true;
            }
            return true;
        case kSecondNumber:
            OnSecondNumberClicked();
            return true;
        case ui::kHelpCommand:
            ShowHelpTopic(*this, kHelpLocation);
            return true;
        default:
            // The derived page's own controls are handled before the base class sees the command.
            if (OnPageCommand(id, code)) {
                return true;
            }
            return ui::PropertyPage::OnCommand(id, code);
    }
}
