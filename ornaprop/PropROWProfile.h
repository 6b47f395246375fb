// A location page of an international card: the shared location page (PropLocation.h) without
// SPIDs. The switch type belongs to the primary location: the alternate location stores only
// 254 (enabled) or 255 (disabled), and its page shows the primary's switch type and protocol
// with both lists disabled. A chosen switch type is written into the profile at once, like the
// protocol. The SPID fields of the record are never read or written. User-interface thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "ornaprop/PropLocation.h"

class CPropROWProfile : public CPropLocation {
  public:
    // `caption`: the tab's text ("Primary Location" or "Alternate Location").
    explicit CPropROWProfile(std::string caption);

  protected:
    void DoDataExchange(ui::DataExchange& exchange) override;

  private:
    // The checks of the exchange; `which` is 1 or 2, the 1st or the 2nd number.
    void CheckIsdnNumberIntl(ui::DataExchange& exchange, const std::string& number, int which);
    // After the whole exchange: a 2nd number in use may not be empty when the 1st is given.
    void CheckSecondNumberIntl(ui::DataExchange& exchange);

    void EnableSecondArea(bool bOn) override;
    void DisableSecondControls() override;
    void EnableOwnControls(bool bOn) override;
    bool IsFirstNumberGiven() const override;
    void ShowLists() override;
    bool StartsWithoutFirstNumber() const override { return m_strNumber1.empty(); }
    void StartWithOwnSecond(bool bLocationOn) override { EnableSecondArea(bLocationOn); }
    void StoreSwitchType(_PROFILELOCATION& next) override;
    void ChooseTexts(_PROFILELOCATION& next, bool bOwnSecond,
                     profilerules::LocationTexts& texts) override;
    bool IsSecondARepeat() const override { return m_strNumber2 == m_strNumber1; }
    bool OnPageCommand(int id, int code) override;
};
