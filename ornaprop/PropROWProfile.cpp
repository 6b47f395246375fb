#include "ornaprop/PropROWProfile.h"

#include <utility>

#include "ornaprop/LocationControls.h"
#include "ornaprop/PageControls.h"
#include "ornaprop/ProfileResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DropDownList.h"
#include "profilerules/ProfileCodes.h"

using namespace ornaprop;
using namespace ornaprop::location;
using namespace profilerules;

CPropROWProfile::CPropROWProfile(std::string caption)
    : CPropLocation({kIddInternationalLocation, false, false, kIdsSamePrimary, kIdsSameAlternate},
                    std::move(caption)) {}

void CPropROWProfile::CheckIsdnNumberIntl(ui::DataExchange& exchange, const std::string& number,
                                          int which) {
    if (IsCheckedNow(exchange, which)) {
        Refuse(exchange, NumberRule(number));
    }
}

void CPropROWProfile::CheckSecondNumberIntl(ui::DataExchange& exchange) {
    if (!exchange.Failed() && exchange.IsSaving() && IsLocationActive() && IsSecondNumberInUse()) {
        Refuse(exchange, SecondNumberRuleIntl(m_strNumber1, m_strNumber2));
    }
}

void CPropROWProfile::DoDataExchange(ui::DataExchange& exchange) {
    ExchangeCommonControls(exchange);
    for (int which : {1, 2}) {
        std::string& number = which == 1 ? m_strNumber1 : m_strNumber2;
        exchange.Text(which == 1 ? kNumber1 : kNumber2, number);
        CheckIsdnNumberIntl(exchange, number, which);
    }
    exchange.Check(kAltEnabled, m_bAltEnabled);
    // The 2nd number once more, so that a failing check leaves the focus in its edit rather
    // than on the alternate-location check box, which the primary page hides.
    exchange.Text(kNumber2, m_strNumber2);
    CheckSecondNumberIntl(exchange);
}

void CPropROWProfile::EnableSecondArea(bool bOn) {
    EnableControls(*this, {kNumber2Label, kNumber2}, bOn);
}

// The label keeps its state.
void CPropROWProfile::DisableSecondControls() {
    EnableControls(*this, {kNumber2, kSecondNumber}, false);
}

// The switch type list stays disabled on the alternate page, enabled or not.
void CPropROWProfile::EnableOwnControls(bool) {
    EnableControls(*this, {kSwitchType}, false);
}

bool CPropROWProfile::IsFirstNumberGiven() const {
    return HasText(*this, kNumber1);
}

// Both pages show the primary location's switch type; every code the list does not offer
// (254, 255 and the North American ones included) shows the first entry.
void CPropROWProfile::ShowLists() {
    CPropLocation::ShowLists();
    m_cbSwitchType->SetCurSel(
        EntryOf(InternationalSwitchTypes(), m_pProfile->Primary.SwitchType).value_or(0));
}

void CPropROWProfile::StoreSwitchType(_PROFILELOCATION& next) {
    if (IsAlternate()) {
        next.SwitchType = m_bAltEnabled ? kAlternateEnabled : kAlternateDisabled;
    } else if (std::optional<std::int32_t> code =
                   CodeAt(InternationalSwitchTypes(), m_cbSwitchType->CurSel())) {
        next.SwitchType = *code;
    }
}

// An empty 2nd number of its own is stored as a copy of the 1st.
void CPropROWProfile::ChooseTexts(_PROFILELOCATION&, bool bOwnSecond, LocationTexts& texts) {
    if (bOwnSecond && m_strNumber2.empty()) {
        texts.number2 = m_strNumber1;
    }
}

bool CPropROWProfile::OnPageCommand(int id, int code) {
    switch (id) {
        case kSwitchType:
            // Written at once, so that the alternate page shows it.
            if (code == ui::kSelectionChange) {
                if (std::optional<std::int32_t> switchCode =
                        CodeAt(InternationalSwitchTypes(), m_cbSwitchType->CurSel())) {
                    m_pProfile->Primary.SwitchType = *switchCode;
                    m_bModified = true;
                }
            }
            return true;
        case kNumber1:
            if (code == ui::kEditChange) {
                FollowFirstNumber(IsFirstNumberGiven());
                m_bModified = true;
            }
            return true;
        default:
            return false;
    }
}
