// What the two location pages share: one location (primary or alternate) of one stored
// profile, with the profile's protocol and up to two telephone numbers; the North American
// page (CPropNAProfile) adds the SPIDs and a switch type of the location's own, the
// international one (CPropROWProfile) the primary's switch type shown on both pages.
//
// The profile list page builds two pages for one run of a profile's configuration sheet,
// hands each the profile (inside the record it owns) with SetProfile, and reads IsModified
// after the sheet has closed. A page edits the profile in place: the protocol the moment it is
// chosen (the alternate page shows it), the location when the sheet's OK reaches OnOK after
// the checks passed. A page that was never shown loads and saves nothing. User-interface
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "CardProfiles.h"
#include "platform/ui/PropertyPage.h"
#include "profilerules/NumberRules.h"

namespace ui {
class Button;
class DropDownList;
}  // namespace ui

class CPropLocation : public ui::PropertyPage {
  public:
    // `location`: 0 primary, 1 alternate.
    void SetProfile(int location, _STOREDPROFILE* profile);
    // The user changed a control since the page was shown; cleared when the sheet is cancelled.
    bool IsModified() const { return m_bModified; }

  protected:
    // What tells the two pages apart beyond their own steps.
    struct Variant {
        std::uint32_t templateId;  // the page's dialog
        bool bWithSpids;           // the page edits the SPIDs (North America)
        // Where the 2nd number's starting state is set when the dialog opens: the North
        // American page sets it before the members reach the controls, the international page
        // after.
        bool bSecondStartsBeforeExchange;
        // The information messages for a 2nd number in use that repeats the 1st.
        std::uint32_t samePrimaryMessage;
        std::uint32_t sameAlternateMessage;
    };

    // `caption`: the tab's text ("Primary Location" or "Alternate Location").
    CPropLocation(Variant variant, std::string caption);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;

    bool IsAlternate() const { return m_nLocation != 0; }
    bool IsLocationActive() const { return !IsAlternate() || m_bAltEnabled; }
    bool IsMultilinkSelected() const;
    bool IsSecondNumberInUse() const;
    _PROFILELOCATION& Location() const;
    // Whether the check of the 1st or 2nd (`which`) number or SPID runs in this exchange: it
    // saves, nothing failed yet, and the rules' scope holds.
    bool IsCheckedNow(const ui::DataExchange& exchange, int which) const;

    // The start of both pages' exchanges: the 2nd number's check box and the two lists.
    void ExchangeCommonControls(ui::DataExchange& exchange);
    // Shows a failing check's message and fails the exchange.
    void Refuse(ui::DataExchange& exchange, profilerules::Rule rule) const;

    // The 2nd number is usable under "Multilink PPP" once the 1st number is given.
    void FollowFirstNumber(bool bFirstGiven);

    // The page's own steps of the state table.
    virtual void EnableSecondArea(bool bOn) = 0;
    virtual void DisableSecondControls() = 0;
    // By default the 2nd number follows the 1st.
    virtual void RefreshSecondArea();
    // Enabling and disabling a location: what the page has beyond the shared controls.
    virtual void EnableOwnControls(bool bOn) = 0;
    // The 1st number (or its SPID) holds text.
    virtual bool IsFirstNumberGiven() const = 0;
    // Loading: the page's own fields of the stored location, after the numbers and folding.
    virtual void LoadOwnFields(const _PROFILELOCATION& location);
    // Showing the lists from the profile (the protocol; the switch type where it is shared).
    virtual void ShowLists();
    // The starting state of the 2nd number (a) with nothing given for the 1st number, and (c)
    // with two numbers of their own.
    virtual bool StartsWithoutFirstNumber() const = 0;
    virtual void StartWithOwnSecond(bool bLocationOn);
    // Saving: the switch type into `next`, and the texts and flags to store in it, the 2nd
    // number's own or copies of the 1st.
    virtual void StoreSwitchType(_PROFILELOCATION& next) = 0;
    virtual void ChooseTexts(_PROFILELOCATION& next, bool bOwnSecond,
                             profilerules::LocationTexts& texts) = 0;
    // Saving: the 2nd number in use repeats the 1st (the next opening will show it folded).
    virtual bool IsSecondARepeat() const = 0;
    // The page's other commands.
    virtual bool OnPageCommand(int id, int code) = 0;

    bool m_bModified = false;
    bool m_bFolded = false;
    ui::Button* m_btnSecondNumber = nullptr;
    ui::DropDownList* m_cbProtocol = nullptr;
    ui::DropDownList* m_cbSwitchType = nullptr;
    std::string m_strNumber1;
    std::string m_strNumber2;
    bool m_bAltEnabled = false;
    bool m_bSecondNumber = false;
    int m_nLocation = 0;
    _STOREDPROFILE* m_pProfile = nullptr;

  private:
    void ShowProtocol();
    void EnableLocation();
    void DisableLocation();
    void LoadLocation();
    void SetSecondNumberStart();
    void StoreLocation();
    void OnProtocolChanged();
    void OnSecondNumberClicked();

    Variant m_variant;
};
