// `firmware --check` on one card: the card's version and region against the ELM file's, as the
// download compares them before it asks to go on. Writes nothing.
#pragma once

#include <string>

#include "quilanctl/CardAccess.h"
#include "quilanctl/CardOperation.h"

namespace quilanctl {

class CFirmwareCheckCard : public CCardOperation {
  public:
    // `file` is the firmware that ReadElmFirmware found in the ELM file.
    CFirmwareCheckCard(std::string port, const CardFirmware& file);

    CardEnd Run(CCardProgress& progress) override;
    // A probe takes a few seconds and changes nothing: it is left to end.
    void Cancel() override {}

  private:
    std::string m_strPort;
    CardFirmware m_File;
};

// The firmware check of a run's cards (quilanctl firmware --check [--json] PORTS FILE.ELM).
int RunFirmwareCheck(const std::vector<std::string>& arguments);

}  // namespace quilanctl
