/*
 * Runs the Advanced profile page. OnInitDialog copies BACP, the two billing intervals, Data Over
 * Voice and the AutoSPID location from m_pProfile into member fields, and DoDataExchange moves
 * them between fields and controls. OnOK writes them back only when UpdateData(true) succeeds.
 * OnCommand routes notifications to handlers that keep the interval controls enabled only while
 * BACP is ticked and, for billing, while the initial interval is non-zero, and they set
 * m_bModified. The primary location's switch type decides whether the card-specific controls are
 * shown.
 */
#include "ornaprop/ProfileAdvanced.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "ornaprop/AdvancedControls.h"
#include "ornaprop/HelpTopic.h"
#include "ornaprop/PageControls.h"
#include "ornaprop/ProfileResources.h"
#include "ornaprop/Resources.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UpDown.h"
#include "profilerules/ProfileCodes.h"

using namespace ornaprop;
using namespace ornaprop::advanced;

namespace {

// The spin buttons stop at 32000, while typed values up to kLargestInterval (65535) pass the range
// check. A typed 40000 is therefore kept, but the arrows never reach it.
constexpr int kSpinLower = 0;
constexpr int kSpinUpper = 32000;
constexpr unsigned kLargestInterval = 65535;
// Five digits let the edit take 99999; the range check in DoDataExchange rejects anything above
// 65535 before OnOK stores it.
constexpr std::size_t kIntervalDigits = 5;

// The switch types whose cards have Data Over Voice and AutoSPID, and those without; any other
// code leaves the controls as the dialog has them.
bool IsNorthAmericanSwitch(std::int32_t code) {
    return profilerules::IsOffered(profilerules::NorthAmericaSwitchTypes(), code);
}

bool IsInternationalSwitch(std::int32_t code) {
    return profilerules::IsOffered(profilerules::InternationalSwitchTypes(), code);
}

// The edit's leading digits after optional blanks; 0 without digits.
unsigned LeadingNumber(const std::string& text) {
    // An empty or all-blank text gives npos, so the loop does not run and the result is 0. For "
    // 120" the scan starts at index 2 and yields 120.
    std::size_t i = text.find_first_not_of(' ');
    unsigned number = 0;
    // The bound stops accumulating once the value passes 65535, so a long run of digits cannot
    // wrap the unsigned; callers only compare the result with 0.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
           number <= kLargestInterval;
         ++i) {
        number = number * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return number;
}

}  // namespace

CProfileAdvanced::CProfileAdvanced() : ui::PropertyPage(ThisModule(), kIddAdvanced) {}

void CProfileAdvanced::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Control(kBillingSpin, m_spinBilling);
    exchange.Control(kInitialSpin, m_spinInitial);
    exchange.Check(kBacp, m_bBacp);
    exchange.Text(kInitialInterval, m_nInitialInterval);
    exchange.RangeCheck(m_nInitialInterval, 0, kLargestInterval);
    exchange.Text(kBillingInterval, m_nBillingInterval);
    exchange.RangeCheck(m_nBillingInterval, 0, kLargestInterval);
    exchange.Check(kDov, m_bDov);
    exchange.ListIndex(kAutoSpidLocation, m_nAutoSpidLocation);
}

bool CProfileAdvanced::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    m_bBacp = m_pProfile->Bacp;
    m_nInitialInterval = m_pProfile->InitialBillingInterval;
    m_nBillingInterval = m_pProfile->BillingInterval;
    m_bDov = m_pProfile->DataOverVoice;
    m_nAutoSpidLocation = m_pProfile->AutoSpidLocation;

    m_spinInitial->SetRange(kSpinLower, kSpinUpper);
    m_spinBilling->SetRange(kSpinLower, kSpinUpper);
    for (int id : {kInitialInterval, kBillingInterval}) {
        if (auto* edit = ItemAs<ui::Edit>(id)) {
            edit->LimitText(kIntervalDigits);
        }
    }

    std::int32_t switchType = m_pProfile->Primary.SwitchType;
    if (IsNorthAmericanSwitch(switchType) || IsInternationalSwitch(switchType)) {
        for (int id : {kDov, kDovGroup, kAutoSpidGroup, kAutoSpidText, kAutoSpidLocation}) {
            // IsNorthAmericanSwitch alone decides the visibility: true shows all five controls,
            // and false (an international switch) hides them.
            ShowControl(*this, id, IsNorthAmericanSwitch(switchType));
        }
    }

    if (ui::Window* edit = Item(kInitialInterval)) {
        edit->SetText(std::to_string(m_nInitialInterval));
    }
    // Billing is disabled for an initial interval of 0, and then all four interval controls are
    // disabled when BACP is off, so BACP off wins whatever the intervals hold.
    if (m_nInitialInterval == 0) {
        EnableControls(*this, {kBillingInterval, kBillingSpin}, false);
    }
    if (m_bBacp == 0) {
        EnableControls(*this, {kInitialInterval, kBillingInterval, kInitialSpin, kBillingSpin},
                       false);
    }
    // The other controls get their values when the page is shown.
    return true;
}

void CProfileAdvanced::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    // Reached only after a successful exchange, so every field has passed its range check; a
    // failing exchange leaves the profile untouched.
    m_pProfile->DataOverVoice = m_bDov;
    // A stored location that the list does not offer shows no entry; it stays as it was
    // rather than becoming -1, which no card takes.
    if (m_nAutoSpidLocation >= 0) {
        m_pProfile->AutoSpidLocation = m_nAutoSpidLocation;
    }
    m_pProfile->Bacp = m_bBacp;
    // The range checks hold both intervals to 0..65535, so narrowing to 16 bits keeps the value;
    // 65535 stays 65535.
    m_pProfile->InitialBillingInterval = static_cast<std::uint16_t>(m_nInitialInterval);
    m_pProfile->BillingInterval = static_cast<std::uint16_t>(m_nBillingInterval);
}

// A cancelled sheet changed nothing, so it marks nothing changed either.
void CProfileAdvanced::OnCancel() {
    m_bModified = false;
}

void CProfileAdvanced::OnBacpClicked() {
    if (!IsTicked(*this, kBacp)) {
        EnableControls(*this, {kInitialInterval, kBillingInterval, kInitialSpin, kBillingSpin},
                       false);
    } else {
        ui::Window* initial = Item(kInitialInterval);
        // Re-ticking BACP re-enables billing only if the initial edit's text starts with a
        // non-zero number; with "0" or empty text, billing stays disabled.
        if (initial && LeadingNumber(initial->Text()) > 0) {
            EnableControls(*this, {kBillingInterval, kBillingSpin}, true);
        }
        EnableControls(*this, {kInitialInterval, kInitialSpin}, true);
    }
    m_bModified = true;
}

// The billing interval applies only after an initial interval.
void CProfileAdvanced::OnInitialIntervalChanged() {
    ui::Window* initial = Item(kInitialInterval);
    if (!initial || !Item(kBillingInterval)) {
        return;
    }
    // Runs on every edit change: typing "30" enables billing, and clearing the edit to "" or "0"
    // disables it again.
    EnableControls(*this, {kBillingInterval, kBillingSpin}, LeadingNumber(initial->Text()) != 0);
    m_bModified = true;
}

bool CProfileAdvanced::OnCommand(int id, int code) {
    switch (id) {
        case kBacp:
            OnBacpClicked();
            return true;
        case kInitialInterval:
            if (code == ui::kEditChange) {
                OnInitialIntervalChanged();
            }
            return true;
        case kBillingInterval:
        // Any notification from the billing edit or the DOV box marks the page modified, whereas
        // the initial edit and the location list filter by notification code.
        case kDov:
            m_bModified = true;
            return true;
        case kAutoSpidLocation:
            if (code == ui::kSelectionChange) {
                m_bModified = true;
            }
            return true;
        case ui::kHelpCommand:
            ShowHelpTopic(*this, kHelpAdvanced);
            return true;
        default:
            return ui::PropertyPage::OnCommand(id, code);
    }
}
