/*
 * Runs the peer end of a pseudo-terminal. The constructor opens the master, the slave and a stop
 * pipe, then starts one thread in Run. Run waits on the pipe and the master, appends every byte it
 * reads to m_received under the mutex and wakes any waiter. It then cuts the bytes into commands
 * at each carriage return and writes back the responder's answer through Send. Stop writes to the
 * pipe and joins the thread; HangUp and the destructor both call it before closing descriptors, so
 * Run never polls a closed master.
 */
#include "tests/support/FakeAdapter.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace testsupport {

// Example: "ATI3" gives "ATI3\r\r\nOK\r\n". That is the echoed command with its carriage return,
// then the result line.
std::string FakeAdapter::AnswerOk(const std::string& command) {
    return command + "\r\r\nOK\r\n";
}

FakeAdapter::FakeAdapter(Responder responder) : m_responder(std::move(responder)) {
    // Opening the multiplexer is what posix_openpt does; through open() the thread sanitizer
    // also sees what the peer writes reach the channel's reads, as the kernel orders them.
    m_master = open("/dev/ptmx", O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave's name can only be opened once grantpt and unlockpt have succeeded. Any failure
    // throws before the thread exists.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        pipe2(m_stop, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    m_slavePath = ptsname(m_master);
    // Keeping the slave open means the master sees no hang-up when the tested code closes its own
    // descriptor.
    m_slave = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        throw std::runtime_error("cannot open the pseudo-terminal's slave");
    }
    // The thread starts last, once every descriptor that Run polls is open.
    m_thread = std::thread([this] { Run(); });
}

FakeAdapter::~FakeAdapter() {
    Stop();
    // HangUp sets the descriptors it closed to -1, so they are skipped here.
    for (int fd : {m_master, m_slave, m_stop[0], m_stop[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void FakeAdapter::Stop() {
    if (m_thread.joinable()) {
        char stop = 's';
        // Run returns once the pipe's read end is readable; the byte's value is never looked at.
        [[maybe_unused]] ssize_t written = write(m_stop[1], &stop, 1);
        m_thread.join();
    }
}

void FakeAdapter::Send(std::string_view bytes) {
    std::lock_guard lock(m_mutex);
    // Loops over short writes and stops once HangUp has set the master to -1. An error other than
    // EINTR drops the rest of the bytes.
    while (!bytes.empty() && m_master >= 0) {
        ssize_t count = write(m_master, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

std::string FakeAdapter::Received() {
    std::lock_guard lock(m_mutex);
    return m_received;
}

bool FakeAdapter::WaitForReceived(std::string_view text, int timeoutMs) {
    std::unique_lock lock(m_mutex);
    // The predicate is checked again on each notify from Run and on spurious wake-ups. The call
    // gives false if the text has not arrived when the time runs out.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.find(text) != std::string::npos; });
}

void FakeAdapter::HangUp() {
    Stop();
    // The thread is stopped first, so it is not polling the master while it closes. The lock keeps
    // a Send from writing to a descriptor being closed.
    std::lock_guard lock(m_mutex);
    close(m_slave);
    close(m_master);
    m_slave = -1;
    m_master = -1;
}

void FakeAdapter::Run() {
    for (;;) {
        pollfd fds[2] = {{m_stop[0], POLLIN, 0}, {m_master, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // A stop request wins over input still waiting on the master.
        if (fds[0].revents) {
            return;
        }
        char bytes[512];
        ssize_t count = read(m_master, bytes, sizeof bytes);
        if (count <= 0) {
            continue;  // the slave is kept open, so this is only an interrupted read
        }
        {
            std::lock_guard lock(m_mutex);
            m_received.append(bytes, static_cast<std::size_t>(count));
        }
        m_changed.notify_all();
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] != '\r') {
                // A line feed is dropped only at the start of a command. So "ATV1\r\nAT\r" gives
                // the commands "ATV1" and "AT", not "\nAT".
                if (bytes[i] != '\n' || !m_pending.empty()) {
                    m_pending += bytes[i];
                }
                continue;
            }
            // The responder runs on the peer thread with no lock held; Send takes the mutex
            // itself.
            std::string answer = m_responder(m_pending);
            m_pending.clear();
            Send(answer);
        }
    }
}

}  // namespace testsupport
