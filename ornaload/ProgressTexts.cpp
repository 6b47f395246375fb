/*
 * Keeps the two texts of one download's progress display. Begin sets the wait text and counts the
 * whole file's units, SetTitle replaces the status with the transfer title, and Start records when
 * the receiver first asked. Each Estimate measures the interval since the last completed unit to
 * rewrite the time line, and Complete writes a zero remaining time and the completion status.
 */
#include "ornaload/ProgressTexts.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "ornaload/Resources.h"
#include "ornaload/TimeRemaining.h"

namespace ornaload {

namespace {

constexpr std::size_t kTitleSize = 260 + 64;  // the file's name and the text around it

}  // namespace

void CProgressTexts::Begin(std::uint32_t fileLength) {
    // Integer division: a partial last unit is not counted.
    m_nPreviousUnits = fileLength / kBytesPerUnit;
    m_strStatus = m_module.String(kIdsPleaseWait);
}

void CProgressTexts::SetTitle(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    char title[kTitleSize];
    // The resource text is the format and receives only the file name; snprintf cuts a longer
    // result to kTitleSize - 1 characters.
    std::snprintf(title, sizeof title, m_module.String(kIdsTransferring).c_str(), name.c_str());
    m_strStatus = title;
}

void CProgressTexts::Start(ui::TimeOfDay now) {
    m_start = now;
}

bool CProgressTexts::Estimate(ui::TimeOfDay now, std::uint32_t bytesSent,
                              std::uint32_t fileLength) {
    // Nothing to estimate before a byte is sent, before Start (seconds still 0), or when no time
    // has passed since the interval began.
    if (bytesSent == 0 || m_start.seconds == 0 ||
        (now.seconds == m_start.seconds && now.milliseconds == m_start.milliseconds)) {
        return false;
    }
    std::uint32_t remaining = RemainingUnits(fileLength, bytesSent);
    // Milliseconds since the interval began: for a start at 10 s 900 ms and now at 12 s 100 ms,
    // this is 2000 - 800 = 1200.
    auto elapsed = static_cast<std::uint32_t>((now.seconds - m_start.seconds) * 1000 +
                                              now.milliseconds - m_start.milliseconds);
    std::optional<std::uint32_t> estimate =
        EstimateRemainingMs(elapsed, m_nPreviousUnits, remaining);
    // Without a unit completed the time line stays, and the next estimate measures the rate
    // over the longer interval.
    if (estimate) {
        m_strTime = TimeLine(m_module, *estimate / 1000, bytesSent);
        // The next interval begins here and is measured against the units remaining now.
        m_start = now;
        m_nPreviousUnits = remaining;
    }
    return true;
}

void CProgressTexts::Complete(std::uint32_t bytesSent) {
    m_strTime = TimeLine(m_module, 0, bytesSent);
    m_strStatus = m_module.String(kIdsComplete);
}

}  // namespace ornaload
