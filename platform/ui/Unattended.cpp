/*
 * Serves the unattended front end: waiting for input only sleeps on the wake descriptor, and a
 * message box is written as one line to standard error and answered with its default button.
 */
#include "platform/ui/Unattended.h"

#include <poll.h>

#include <cstdio>

#include "platform/sys/Deadline.h"

namespace ui {

bool WaitReadable(int descriptor, std::chrono::nanoseconds timeout) {
    pollfd wake{descriptor, POLLIN, 0};
    return poll(&wake, 1, sys::PollMs(timeout)) > 0;
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        line += c == '\n' ? ' ' : c;
    }
    return line;
}

// The poll result is ignored, since there is never an event to report.
InputEvent Unattended::WaitForInput(int wakeDescriptor, std::chrono::nanoseconds timeout) {
    WaitReadable(wakeDescriptor, timeout);
    return {};
}

int Unattended::MessageBox(const MessageBoxRequest& request) {
    std::string line = OneLine(request.text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return request.defaultButton;
}

}  // namespace ui
