// Waiting for what happens a moment after the code under test returned: a thread leaving the
// process's list, the adapter reading its last bytes. Tests wait for the condition, never for a
// fixed time, so that they hold on a loaded machine.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

namespace testsupport {

// True once `holds()` is true; false when it is still false after `limit` of real time.
template <class Condition>
bool Eventually(Condition holds, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end) {
            return holds();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The threads of this process, to show that an operation leaves none behind.
inline int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

}  // namespace testsupport
