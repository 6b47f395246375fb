// What one card's operation is doing now, as the display shows it: a short text that the
// card's thread sets and the runner's thread reads. Every change wakes the runner through the
// descriptor it gives (an eventfd). Owned by the runner for the whole run; any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace quilanctl {

class CCardProgress {
  public:
    explicit CCardProgress(int wakeDescriptor) : m_nWake(wakeDescriptor) {}
    CCardProgress(const CCardProgress&) = delete;
    CCardProgress& operator=(const CCardProgress&) = delete;

    void Set(const std::string& text);
    // The text, and whether it changed since the last call that asked.
    std::string Take(bool& bChanged);

  private:
    int m_nWake;
    std::mutex m_Mutex;
    std::string m_strText;
    bool m_bChanged = false;
};

}  // namespace quilanctl
