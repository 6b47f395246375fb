// `profiles set` and `profiles set --check` on one card: compares the card's profiles with the
// file's and writes them only when they differ, so that a card that already holds them is not
// written to nor reset. A cancel before the write leaves the card untouched; a write under way
// is finished, so that no card is left with part of the new settings.
#pragma once

#include <atomic>
#include <string>

#include "CardProfiles.h"
#include "quilanctl/CardOperation.h"

namespace quilanctl {

class CProfilesSetCard : public CCardOperation {
  public:
    // `profiles` has passed the file's checks; `source` names the file in messages.
    CProfilesSetCard(std::string port, const _CARDPROFILES& profiles, std::string source,
                     bool bCheckOnly);

    CardEnd Run(CCardProgress& progress) override;
    void Cancel() override { m_bCancelled = true; }

  private:
    std::string m_strPort;
    _CARDPROFILES m_Profiles;
    std::string m_strSource;
    bool m_bCheckOnly;
    std::atomic<bool> m_bCancelled = false;
};

}  // namespace quilanctl
