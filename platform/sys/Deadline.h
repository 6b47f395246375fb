// The time arithmetic of every wait loop: a point that the loop must not wait past, the time
// left until it, and that time as poll() takes it. Plain values; any thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

#include "platform/sys/Handle.h"
#include "platform/sys/Time.h"

namespace sys {

// poll()'s time-out for a wait of `timeout`: -1 (no limit) for a negative one, otherwise the
// milliseconds rounded up, so that a wait never ends before its time, at most INT_MAX.
inline int PollMs(std::chrono::nanoseconds timeout) {
    if (timeout.count() < 0) {
        return -1;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    return static_cast<int>(std::min<std::int64_t>(ms, INT_MAX));
}

class Deadline {
  public:
    using Clock = std::chrono::steady_clock;

    // `timeout` of real time from now; a negative one never passes.
    explicit Deadline(std::chrono::nanoseconds timeout)
        : m_bNever(timeout.count() < 0),
          m_end(m_bNever ? Clock::time_point{} : Clock::now() + timeout) {}
    // The system's own `ms` from now, scaled (QUILAN_TIME_SCALE); kInfinite never passes.
    static Deadline AfterMs(std::uint32_t ms) {
        return Deadline(ms == kInfinite ? std::chrono::nanoseconds(-1) : Scaled(ms));
    }

    bool Passed() const { return !m_bNever && Clock::now() >= m_end; }
    // The time left: zero once passed, negative for a deadline that never passes.
    std::chrono::nanoseconds Left() const {
        if (m_bNever) {
            return std::chrono::nanoseconds(-1);
        }
        return std::max(std::chrono::nanoseconds::zero(),
                        std::chrono::duration_cast<std::chrono::nanoseconds>(m_end - Clock::now()));
    }
    // The time left as poll() takes it: -1 for never, 0 once passed.
    int LeftMs() const { return PollMs(Left()); }

  private:
    bool m_bNever;
    Clock::time_point m_end;
};

}  // namespace sys
