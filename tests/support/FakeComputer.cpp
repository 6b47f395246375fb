/*
 * Acts as the computer on a COM port's device, opened non-blocking with the line set raw. Every
 * read goes through ReadSome, which first hands out any leftover bytes and otherwise polls once
 * and reads once. ReadTo loops over ReadSome until a caller-given end function finds a cut point,
 * and keeps the bytes past the cut in m_pending for the next read. ReadUntil, ReadCount and
 * Command differ only in that end function.
 */
#include "tests/support/FakeComputer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace testsupport {

FakeComputer::FakeComputer(const std::filesystem::path& device) {
    // O_NONBLOCK keeps every write and read from blocking, so all waiting is done with poll. On
    // failure m_fd stays negative, and IsOpen reports false.
    m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // cfmakeraw turns off echo, line editing and carriage-return translation, so bytes pass
    // unchanged in both directions.
    termios line{};
    ::tcgetattr(m_fd, &line);
    ::cfmakeraw(&line);
    ::tcsetattr(m_fd, TCSANOW, &line);
}

FakeComputer::~FakeComputer() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void FakeComputer::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        // When the output buffer is full, this waits up to 100 ms for room and then tries again.
        if (n < 0 && errno == EAGAIN) {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        // Any other error, or a write of zero bytes, drops the rest.
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string FakeComputer::ReadSome(std::chrono::milliseconds wait) {
    // Leftover bytes are returned without polling, even when `wait` is zero.
    if (!m_pending.empty())
        return std::exchange(m_pending, std::string());
    pollfd p{m_fd, POLLIN, 0};
    // A timeout or a poll error gives an empty string, which callers read as "nothing came".
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0 || !(p.revents & POLLIN))
        return {};
    char buffer[8192];
    ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

template <typename End>
std::string FakeComputer::ReadTo(End end, std::chrono::milliseconds wait) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // `end` returns the index just past the wanted text. It is checked before the first read,
        // so ReadCount(0) returns at once. Example: with text "AT\r\nOK\r\nX" and suffix "OK\r\n",
        // the find gives 4 and the cut is at 8. Then "X" is kept for later.
        std::size_t cut = end(text);
        if (cut != std::string::npos) {
            // The cut-off bytes go in front of anything already pending, which keeps their arrival
            // order.
            m_pending = text.substr(cut) + m_pending;
            text.resize(cut);
            return text;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Once the deadline has passed, what was gathered is returned even if it is incomplete.
        if (left.count() <= 0)
            return text;
        text += ReadSome(left);
    }
}

std::string FakeComputer::ReadUntil(std::string_view suffix, std::chrono::milliseconds wait) {
    return ReadTo(
        [suffix](const std::string& text) {
            std::size_t at = text.find(suffix);
            return at == std::string::npos ? at : at + suffix.size();
        },
        wait);
}

std::string FakeComputer::ReadCount(std::size_t count, std::chrono::milliseconds wait) {
    return ReadTo(
        [count](const std::string& text) {
            return text.size() >= count ? count : std::string::npos;
        },
        wait);
}

std::string FakeComputer::Command(std::string_view command) {
    Write(command);
    return ReadTo(
        [](const std::string& text) {
            std::size_t end = std::string::npos;
            // Whichever result line ends first sets the cut, so a later reply's bytes stay
            // pending.
            for (std::string_view tail : {"\r\nOK\r\n", "\r\nERROR\r\n"}) {
                std::size_t at = text.find(tail);
                if (at != std::string::npos)
                    end = std::min(end, at + tail.size());
            }
            return end;
        },
        std::chrono::seconds(5));
}

bool FakeComputer::HungUp(std::chrono::milliseconds wait) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0)
        return false;
    // On a pseudo-terminal a closed master shows as POLLHUP or POLLERR, or as a read failing with
    // EIO. If data is waiting instead, the read consumes it and the result is false.
    if (p.revents & (POLLHUP | POLLERR))
        return true;
    char buffer[256];
    return ::read(m_fd, buffer, sizeof buffer) < 0 && errno == EIO;
}

}  // namespace testsupport
