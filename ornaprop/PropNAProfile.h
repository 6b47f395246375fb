// A location page of a North American card: the shared location page (PropLocation.h) with a
// switch type of the location's own and a Service Profile ID (SPID) for each number, each
// number usable without its SPID. The switch type is stored at OK. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ornaprop/PropLocation.h"

class CPropNAProfile : public CPropLocation {
  public:
    // `caption`: the tab's text ("Primary Location" or "Alternate Location").
    explicit CPropNAProfile(std::string caption);

  protected:
    void DoDataExchange(ui::DataExchange& exchange) override;

  private:
    // The checks of the exchange; `which` is 1 or 2, the 1st or the 2nd number (SPID).
    void CheckIsdnNumber(ui::DataExchange& exchange, const std::string& number, int which);
    void CheckSpid(ui::DataExchange& exchange, const std::string& spid, int which);

    void EnableSecondArea(bool bOn) override;
    void DisableSecondControls() override;
    void RefreshSecondArea() override;
    void EnableOwnControls(bool bOn) override;
    bool IsFirstNumberGiven() const override;
    void LoadOwnFields(const _PROFILELOCATION& location) override;
    bool StartsWithoutFirstNumber() const override;
    void StoreSwitchType(_PROFILELOCATION& next) override;
    void ChooseTexts(_PROFILELOCATION& next, bool bOwnSecond,
                     profilerules::LocationTexts& texts) override;
    bool IsSecondARepeat() const override;
    bool OnPageCommand(int id, int code) override;

    // What the 1st SPID's box means for its edit and for the 2nd number.
    void ApplySpid1Box();

    std::string m_strSpid1;
    std::string m_strSpid2;
    bool m_bSpid1 = false;
    bool m_bSpid2 = false;
};
