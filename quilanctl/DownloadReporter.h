// What quilanctl's firmware download tells the user, with nobody at a screen:
//   - messages go to standard error, one line each;
//   - Yes/No questions (the version comparison) are answered Yes with --yes; otherwise the
//     question goes to standard error and the answer is read from standard input: "y" or
//     "yes" is Yes, anything else (end of input included) No;
//   - the progress goes to standard error through a CProgressLine.
//
// Used on the thread that runs the download.
#pragma once

#include <string>

#include "FirmwareDownload.h"
#include "quilanctl/ProgressLine.h"

namespace quilanctl {

class CDownloadReporter final : public CFirmwareDownload::Reporter {
  public:
    CDownloadReporter(bool bAssumeYes, bool bTerminal);

    // Whether a question was answered No.
    bool Declined() const { return m_bDeclined; }
    // Ends the progress line being drawn, before other output.
    void Break() { m_progress.Break(); }

    void Tell(const std::string& text) override;
    bool Ask(const std::string& question) override;
    void Progress(const std::string& status, int percent, const std::string& timeLine) override;

  private:
    bool m_bAssumeYes;
    CProgressLine m_progress;
    bool m_bDeclined = false;
};

}  // namespace quilanctl
