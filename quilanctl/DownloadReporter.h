// What quilanctl's firmware download tells the user, with nobody at a screen:
//   - messages go to standard error, one line each;
//   - Yes/No questions (the version comparison) are answered Yes with --yes; otherwise the
//     question goes to standard error and the answer is read from standard input: "y" or
//     "yes" is Yes, anything else (end of input, or a cancel while waiting, included) No;
//   - the progress goes to standard error through a CProgressLine.
//
// Used on the thread that runs the download, and only while the one card of the command is.
#pragma once

#include <string>

#include "FirmwareDownload.h"
#include "quilanctl/ProgressLine.h"

namespace quilanctl {

// The library's message as one line: its line breaks become blanks.
std::string OneLine(const std::string& text);

class CDownloadReporter final : public CFirmwareDownload::Reporter {
  public:
    // `cancelDescriptor` turns readable when the user cancels: a question waiting for its answer
    // is then answered No.
    CDownloadReporter(bool bAssumeYes, bool bTerminal, int cancelDescriptor);

    // Whether a question was answered No.
    bool Declined() const { return m_bDeclined; }
    // Ends the progress line being drawn, before other output.
    void Break() { m_progress.Break(); }

    void Tell(const std::string& text) override;
    bool Ask(const std::string& question) override;
    void Progress(const std::string& status, int percent, const std::string& timeLine) override;

  private:
    // One line of standard input without its end; false at its end or on a cancel.
    bool ReadAnswer(std::string& answer);

    bool m_bAssumeYes;
    int m_nCancel;
    CProgressLine m_progress;
    bool m_bDeclined = false;
};

}  // namespace quilanctl
