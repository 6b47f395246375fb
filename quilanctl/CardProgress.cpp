/*
 * Holds one card's text under the mutex: Set stores a new text and signals the wake descriptor,
 * and Take returns the text and clears the changed flag.
 */
#include "quilanctl/CardProgress.h"

#include <unistd.h>

namespace quilanctl {

void CCardProgress::Set(const std::string& text) {
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // An unchanged text neither marks a change nor wakes the runner.
        if (text == m_strText) {
            return;
        }
        m_strText = text;
        m_bChanged = true;
    }
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(m_nWake, &one, sizeof one);
}

std::string CCardProgress::Take(bool& bChanged) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    bChanged = m_bChanged;
    m_bChanged = false;
    return m_strText;
}

}  // namespace quilanctl
