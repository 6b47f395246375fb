// The texts a running download shows: the status line and the time line with its estimate of
// the time remaining, measured over the last interval. The progress dialog and the driver for
// programs show the same texts at the same moments.
//
// Lives for one download; used on the thread that runs it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Clock.h"
#include "platform/ui/Module.h"

namespace ornaload {

class CProgressTexts {
  public:
    explicit CProgressTexts(const ui::Module& module) : m_module(module) {}

    // Before the download: "Please Wait .....", no time line, the whole file still to send.
    void Begin(std::uint32_t fileLength);
    // The transfer's title for the file at `path`; it is shown from the next refresh on.
    void SetTitle(const std::string& path);
    // The receiver's first request: the estimate's start time.
    void Start(ui::TimeOfDay now);
    // The estimate's periodic update: true when the texts are to be shown again (the time line
    // changes only when a unit was completed since the last estimate).
    bool Estimate(ui::TimeOfDay now, std::uint32_t bytesSent, std::uint32_t fileLength);
    // A reply after EOT: no time left, "Transfer Complete. Please Wait .....".
    void Complete(std::uint32_t bytesSent);

    std::string& Status() { return m_strStatus; }
    std::string& Time() { return m_strTime; }

    // The progress bar's position, 0 to 100, after a block (`fileLength` is then not 0).
    static int Percent(std::uint32_t bytesSent, std::uint32_t fileLength) {
        return static_cast<int>(bytesSent * 100u / fileLength);
    }

  private:
    const ui::Module& m_module;
    std::string m_strStatus;
    std::string m_strTime;
    ui::TimeOfDay m_start;  // seconds 0 until the receiver's first request
    std::uint32_t m_nPreviousUnits = 0;
};

}  // namespace ornaload
