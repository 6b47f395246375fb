// What a firmware download on one of several cards tells the user: its progress goes to the
// card's line of the display, its messages are kept for the card's result, and its questions
// are answered by --yes alone (with several cards at once nobody is asked, and the answer is
// not repeated for each card).
//
// Owned by the card's operation; used on the card's thread only.
#pragma once

#include <string>
#include <vector>

#include "FirmwareDownload.h"
#include "quilanctl/CardProgress.h"

namespace quilanctl {

class CCardDownloadReporter final : public CFirmwareDownload::Reporter {
  public:
    // `bFine`: the display is a terminal, redrawn in place: every percent and the time left
    // are shown. Otherwise only steps of ten percent, so that a log stays short.
    CCardDownloadReporter(CCardProgress& progress, bool bAssumeYes, bool bFine);

    bool Declined() const { return m_bDeclined; }
    // The library's messages, one line each, in the order told.
    const std::vector<std::string>& Messages() const { return m_Messages; }

    void Tell(const std::string& text) override;
    bool Ask(const std::string& question) override;
    void Progress(const std::string& status, int percent, const std::string& timeLine) override;

  private:
    CCardProgress& m_progress;
    bool m_bAssumeYes;
    bool m_bFine;
    bool m_bDeclined = false;
    std::vector<std::string> m_Messages;
};

}  // namespace quilanctl
