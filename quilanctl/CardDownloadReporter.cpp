/*
 * Adapts the download's reporter to one card of a multi-card run: messages are stored one line
 * each, questions get the --yes answer without reading input, and progress goes to the card's
 * CCardProgress.
 */
#include "quilanctl/CardDownloadReporter.h"

#include "quilanctl/DownloadReporter.h"

namespace quilanctl {

CCardDownloadReporter::CCardDownloadReporter(CCardProgress& progress, bool bAssumeYes, bool bFine)
    : m_progress(progress), m_bAssumeYes(bAssumeYes), m_bFine(bFine) {}

void CCardDownloadReporter::Tell(const std::string& text) {
    m_Messages.push_back(OneLine(text));
}

bool CCardDownloadReporter::Ask(const std::string&) {
    // Without --yes, any question marks the download declined, and it stays so.
    m_bDeclined = m_bDeclined || !m_bAssumeYes;
    return m_bAssumeYes;
}

void CCardDownloadReporter::Progress(const std::string& status, int percent,
                                     const std::string& timeLine) {
    std::string text = OneLine(status);
    if (m_bFine) {
        text = std::to_string(percent) + "%  " + text + (timeLine.empty() ? "" : "  ") +
               OneLine(timeLine);
    } else {
        // Rounded down to tens, e.g. 47 shows as "40%", so the text changes only ten times.
        text = std::to_string(percent / 10 * 10) + "%  " + text;
    }
    m_progress.Set(text);
}

}  // namespace quilanctl
