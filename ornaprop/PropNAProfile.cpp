/*
 * Provides the North American location page. On top of the shared location behaviour it edits two
 * SPIDs, each with a check box saying whether it is used, and a switch type kept per location. Its
 * exchange runs the number and SPID checks in screen order. Its hooks fill in the shared state
 * table: which 2nd-area controls are enabled, how loading sets the SPID boxes and the switch type,
 * and how saving picks texts and no-SPID flags.
 */
#include "ornaprop/PropNAProfile.h"

#include <utility>

#include "ornaprop/LocationControls.h"
#include "ornaprop/PageControls.h"
#include "ornaprop/ProfileResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DropDownList.h"
#include "profilerules/ProfileCodes.h"
#include "profilerules/ProfileFields.h"

using namespace ornaprop;
using namespace ornaprop::location;
using namespace profilerules;

CPropNAProfile::CPropNAProfile(std::string caption)
    : CPropLocation({.templateId = kIddNorthAmericaLocation,
                     .bWithSpids = true,
                     .bSecondStartsBeforeExchange = true,
                     .samePrimaryMessage = kIdsSamePrimarySpid,
                     .sameAlternateMessage = kIdsSameAlternateSpid},
                    std::move(caption)) {
    // The 2nd number starts ticked until SetSecondNumberStart decides otherwise.
    m_bSecondNumber = true;
}

void CPropNAProfile::CheckIsdnNumber(ui::DataExchange& exchange, const std::string& number,
                                     int which) {
    if (IsCheckedNow(exchange, which)) {
        // For the 2nd number the rule also weighs SPID 2 and whether its box is ticked; the 1st
        // number is checked on its own.
        Refuse(exchange, which == 2
                             ? SecondNumberRule(number, m_strSpid2, IsTicked(*this, kSpid2Box))
                             : NumberRule(number));
    }
}

void CPropNAProfile::CheckSpid(ui::DataExchange& exchange, const std::string& spid, int which) {
    if (IsCheckedNow(exchange, which)) {
        Refuse(exchange, SpidRule(spid));
    }
}

void CPropNAProfile::DoDataExchange(ui::DataExchange& exchange) {
    ExchangeCommonControls(exchange);
    // The boxes are exchanged before the texts, so the checks below see the current ticks.
    exchange.Check(kSpid1Box, m_bSpid1);
    exchange.Check(kSpid2Box, m_bSpid2);
    exchange.Text(kSpid1, m_strSpid1);
    exchange.Text(kNumber1, m_strNumber1);
    CheckIsdnNumber(exchange, m_strNumber1, 1);
    // Each SPID is exchanged again right before its check, so that a failing check leaves the
    // focus in the SPID's edit.
    exchange.Text(kSpid1, m_strSpid1);
    CheckSpid(exchange, m_strSpid1, 1);
    exchange.Text(kSpid2, m_strSpid2);
    exchange.Text(kNumber2, m_strNumber2);
    CheckIsdnNumber(exchange, m_strNumber2, 2);
    exchange.Text(kSpid2, m_strSpid2);
    CheckSpid(exchange, m_strSpid2, 2);
    // Last, so the alternate's enable box is exchanged after all the checks.
    exchange.Check(kAltEnabled, m_bAltEnabled);
}

void CPropNAProfile::EnableSecondArea(bool bOn) {
    EnableControls(*this, {kNumber2Label, kNumber2, kSecondNumber, kSpid2Box}, bOn);
    // The SPID 2 edit needs both the area on and its own box ticked.
    EnableControls(*this, {kSpid2}, bOn && IsTicked(*this, kSpid2Box));
}

void CPropNAProfile::DisableSecondControls() {
    EnableControls(*this, {kNumber2Label, kNumber2, kSpid2Box, kSpid2, kSecondNumber}, false);
}

void CPropNAProfile::RefreshSecondArea() {
    // With no 1st number and no SPID while SPID 1 is required, the area stays off and the check
    // box keeps its enabled state.
    if (!HasText(*this, kNumber1) && !HasText(*this, kSpid1) && IsTicked(*this, kSpid1Box)) {
        bool bCheckBoxEnabled = IsControlEnabled(*this, kSecondNumber);
        EnableSecondArea(false);
        EnableControls(*this, {kSecondNumber}, bCheckBoxEnabled);
    } else {
        EnableSecondArea(IsTicked(*this, kSecondNumber));
        EnableControls(*this, {kSecondNumber}, true);
    }
}

void CPropNAProfile::ApplySpid1Box() {
    if (IsTicked(*this, kSpid1Box)) {
        EnableControls(*this, {kSpid1}, true);
        FollowFirstNumber(IsFirstNumberGiven());
        return;
    }
    EnableControls(*this, {kSpid1}, false);
    // With SPID 1 unused, Multilink PPP opens the 2nd area by the box's tick alone, with no 1st
    // number required.
    if (IsMultilinkSelected()) {
        EnableSecondArea(IsTicked(*this, kSecondNumber));
        EnableControls(*this, {kSecondNumber}, true);
    }
}

void CPropNAProfile::EnableOwnControls(bool bOn) {
    if (!bOn) {
        EnableControls(*this, {kSpid1Box, kSpid1, kSpid2Box}, false);
        return;
    }
    // Unlike the international page, the switch type belongs to each location and follows its
    // enable state.
    EnableControls(*this, {kSwitchType, kSpid1Box}, true);
    ApplySpid1Box();
    EnableControls(*this, {kSpid2Box}, true);
}

bool CPropNAProfile::IsFirstNumberGiven() const {
    return HasText(*this, kNumber1) || HasText(*this, kSpid1);
}

void CPropNAProfile::LoadOwnFields(const _PROFILELOCATION& location) {
    m_strSpid1 = FieldText(location.Spid1);
    m_strSpid2 = m_bFolded ? std::string() : FieldText(location.Spid2);
    // A no-SPID flag of 0 means the SPID is used and its box is ticked.
    m_bSpid1 = location.NoSpid1 == 0;
    m_bSpid2 = location.NoSpid2 == 0;
    EnableControls(*this, {kSpid1}, m_bSpid1);
    EnableControls(*this, {kSpid2}, m_bSpid2);
    SetTick(*this, kSpid1Box, m_bSpid1);
    SetTick(*this, kSpid2Box, m_bSpid2);
    // A disabled alternate location (255) shows the first entry; a code the list does not
    // offer leaves the selection as it is.
    std::optional<int> entry = location.SwitchType == kAlternateDisabled
                                   ? 0
                                   : EntryOf(NorthAmericaSwitchTypes(), location.SwitchType);
    if (entry) {
        m_cbSwitchType->SetCurSel(*entry);
    }
}

bool CPropNAProfile::StartsWithoutFirstNumber() const {
    // Case (a): no number and no SPID, yet SPID 1 is required.
    return m_strNumber1.empty() && m_strSpid1.empty() && m_bSpid1;
}

void CPropNAProfile::StoreSwitchType(_PROFILELOCATION& next) {
    if (std::optional<std::int32_t> code =
            CodeAt(NorthAmericaSwitchTypes(), m_cbSwitchType->CurSel())) {
        next.SwitchType = *code;
    }
    // A disabled location stores kAlternateDisabled whatever the list shows.
    if (!IsLocationActive()) {
        next.SwitchType = kAlternateDisabled;
    }
}

void CPropNAProfile::ChooseTexts(_PROFILELOCATION& next, bool bOwnSecond, LocationTexts& texts) {
    // The flags store the inverse of the boxes: a ticked box stores 0.
    next.NoSpid1 = m_bSpid1 ? 0 : 1;
    next.NoSpid2 = m_bSpid2 ? 0 : 1;
    texts.spid1 = m_strSpid1;
    texts.spid2 = bOwnSecond ? m_strSpid2 : m_strSpid1;
    if (!bOwnSecond) {
        // A copied 2nd number also takes the 1st number's SPID flag.
        next.NoSpid2 = next.NoSpid1;
    }
}

bool CPropNAProfile::IsSecondARepeat() const {
    return RepeatsFirstNumber(m_strNumber1, m_strSpid1, m_bSpid1, m_strNumber2, m_strSpid2,
                              m_bSpid2);
}

bool CPropNAProfile::OnPageCommand(int id, int code) {
    switch (id) {
        case kSwitchType:
            if (code == ui::kSelectionChange) {
                m_bModified = true;  // the code is stored at OK
            }
            return true;
        case kNumber1:
        case kSpid1:
            if (code == ui::kEditChange) {
                // An unticked SPID 1 box counts as a given 1st number, so it does not hold back
                // the 2nd area.
                FollowFirstNumber(IsFirstNumberGiven() || !IsTicked(*this, kSpid1Box));
                m_bModified = true;
            }
            return true;
        case kSpid2:
            if (code == ui::kEditChange) {
                m_bModified = true;
            }
            return true;
        case kSpid1Box:
            ApplySpid1Box();
            m_bModified = true;
            return true;
        case kSpid2Box:
            // Only the SPID 2 edit follows its box; the 2nd area is left as it is.
            EnableControls(*this, {kSpid2}, IsTicked(*this, kSpid2Box));
            m_bModified = true;
            return true;
        default:
            return false;
    }
}
