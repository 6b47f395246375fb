#include "platform/serial/NetworkLine.h"

#include <fcntl.h>
#include <gensio/gensio.h>
#include <gensio/gensio_os_funcs.h>
#include <gensio/gensio_unix.h>
#include <gensio/sergensio.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <vector>

#include "platform/serial/NetworkFailure.h"
#include "platform/sys/Root.h"
#include "platform/sys/StateDirectory.h"
#include "platform/sys/Time.h"

namespace serial {

namespace {

// How long the server may take to accept, and to answer a COM-PORT-OPTION request: a command's
// time-out, so that a server that never answers fails like a card that never answers.
constexpr std::uint32_t kAnswerTimeoutMs = 5000;
// Between two attempts to connect to a server that turned the line away.
constexpr std::uint32_t kRetryPauseMs = 20;

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineIn(std::uint32_t ms) {
    return Clock::now() + sys::Scaled(ms);
}

// The lock file of a line, a state file of the root (only root and the operators can hold it).
// Named after the server's address: two port map entries naming one server exclude each other.
std::string LockName(const NetworkAddress& address) {
    std::string name = "line-";
    for (char c : address.host + "-" + std::to_string(address.port)) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.';
        name += plain ? c : '_';
    }
    return name + ".lock";
}

// The host's first address as gensio's address text ("ipv4,127.0.0.1" ...), or nothing. The
// look-up runs on a thread of its own, so that a resolver that does not answer cannot hold the
// caller past the deadline; a late answer is dropped with the thread's own copy of the data.
std::optional<std::string> Resolve(const std::string& host, std::string& failure) {
    struct LookUp {
        std::promise<std::optional<std::string>> done;
    };
    auto lookUp = std::make_shared<LookUp>();
    std::future<std::optional<std::string>> answer = lookUp->done.get_future();
    std::thread([lookUp, host] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        std::optional<std::string> text;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found) {
            char numeric[NI_MAXHOST] = {};
            if (getnameinfo(found->ai_addr, found->ai_addrlen, numeric, sizeof numeric, nullptr, 0,
                            NI_NUMERICHOST) == 0) {
                text = std::string(found->ai_family == AF_INET6 ? "ipv6," : "ipv4,") + numeric;
            }
        }
        if (found) {
            freeaddrinfo(found);
        }
        lookUp->done.set_value(text);
    }).detach();
    if (answer.wait_until(DeadlineIn(kAnswerTimeoutMs)) != std::future_status::ready) {
        failure = "no answer from the name service";
        return std::nullopt;
    }
    std::optional<std::string> address = answer.get();
    if (!address) {
        failure = "host cannot be resolved";
    }
    return address;
}

std::string OpenFailure(int err) {
    switch (err) {
        case GE_CONNREFUSE:
            return "connection refused";
        case GE_TIMEDOUT:
        case GE_HOSTDOWN:
            return "no answer";
        default:
            return std::string("cannot connect: ") + gensio_err_to_str(err);
    }
}

// gensio 2.6 goes on using an os funcs object after it was freed once a process has used a
// second one (seen as a jump into freed memory when one process opens a line a second time).
// So a line's object is never freed: a closed line gives it back for the next line to take.
// Each serves one line at a time, from that line's service thread.
std::mutex g_osFuncsMutex;
std::vector<gensio_os_funcs*> g_freeOsFuncs;

gensio_os_funcs* TakeOsFuncs() {
    {
        std::lock_guard lock(g_osFuncsMutex);
        if (!g_freeOsFuncs.empty()) {
            gensio_os_funcs* os = g_freeOsFuncs.back();
            g_freeOsFuncs.pop_back();
            return os;
        }
    }
    // Single-threaded (no wake signal): only the service thread calls gensio.
    gensio_os_funcs* os = nullptr;
    return gensio_unix_funcs_alloc(nullptr, 0, &os) == 0 ? os : nullptr;
}

void GiveBackOsFuncs(gensio_os_funcs* os) {
    std::lock_guard lock(g_osFuncsMutex);
    g_freeOsFuncs.push_back(os);
}

}  // namespace

NetworkLine::NetworkLine(NetworkAddress address, std::string_view comName)
    : m_address(std::move(address)), m_comName(comName) {}

std::unique_ptr<NetworkLine> NetworkLine::Connect(const NetworkAddress& address,
                                                  std::string_view comName, std::string& failure) {
    std::unique_ptr<NetworkLine> line(new NetworkLine(address, comName));
    std::string refusal;
    line->m_lockFd = sys::OpenStateFile(LockName(address), refusal);
    if (line->m_lockFd < 0) {
        failure = "cannot lock the line: " + refusal;
        return nullptr;
    }
    if (flock(line->m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        failure = "in use";
        return nullptr;
    }
    std::optional<std::string> host = Resolve(address.host, failure);
    if (!host) {
        return nullptr;
    }
    std::string stack = std::string(address.rfc2217 ? "telnet(rfc2217),tcp," : "tcp,") + *host +
                        "," + std::to_string(address.port);
    if (!line->Start(stack, failure)) {
        return nullptr;
    }
    return line;
}

bool NetworkLine::Start(const std::string& stack, std::string& failure) {
    // A socket, which gensio's selector watches like its own connections (a file it takes as
    // always ready).
    int pair[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) == 0) {
        m_taskFd = pair[0];
        m_taskSignalFd = pair[1];
    }
    m_dataFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_taskFd < 0 || m_dataFd < 0 || m_wakeFd < 0 || !(m_os = TakeOsFuncs())) {
        failure = "out of resources";
        return false;
    }
    if (m_os->add_iod(m_os, GENSIO_IOD_SOCKET, m_taskFd, &m_taskIod) != 0 ||
        m_os->set_fd_handlers(m_taskIod, this, &NetworkLine::OnTasks, nullptr, nullptr,
                              [](gensio_iod*, void*) {}) != 0) {
        failure = "out of resources";
        return false;
    }
    m_os->set_read_handler(m_taskIod, true);
    m_service = std::thread([this] { Serve(); });
    // A server still closing this line's previous connection (ser2net takes a moment after our
    // close) turns the next one away: the line is ours by its lock, so try again until the
    // deadline.
    const Clock::time_point deadline = DeadlineIn(kAnswerTimeoutMs);
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            m_openError = -1;
        }
        Post([this, stack] { OpenConnection(stack); });
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_until(lock, deadline, [this] { return m_openError != -1; })) {
            failure = "no answer";
            return false;
        }
        if (m_openError == 0) {
            return true;
        }
        if (m_openError != GE_REMCLOSE || Clock::now() >= deadline) {
            failure = OpenFailure(m_openError);
            return false;
        }
        lock.unlock();
        sys::Sleep(kRetryPauseMs);
    }
}

void NetworkLine::OpenConnection(const std::string& stack) {
    if (m_io) {
        gensio_free(m_io);  // the attempt the server turned away
        m_io = nullptr;
    }
    int err = str_to_gensio(stack.c_str(), m_os, &NetworkLine::OnEvent, this, &m_io);
    if (err == 0) {
        err = gensio_open(
            m_io,
            [](gensio* io, int result, void* self) {
                auto* line = static_cast<NetworkLine*>(self);
                // Also what lets the telnet layer read the server's answers.
                if (result == 0) {
                    gensio_set_read_callback_enable(io, true);
                }
                std::lock_guard lock(line->m_mutex);
                line->m_openError = result;
                line->m_bOpen = result == 0;
                line->m_changed.notify_all();
            },
            this);
    }
    if (err != 0) {
        std::lock_guard lock(m_mutex);
        m_openError = err;
        m_changed.notify_all();
    }
}

NetworkLine::~NetworkLine() {
    if (m_service.joinable()) {
        Post([this] {
            if (!m_io) {
                return;
            }
            bool open = false;
            {
                std::lock_guard lock(m_mutex);
                open = m_bOpen;
            }
            // A close that cannot complete (an opening connection, a close refused) ends in the
            // free, which closes what is left.
            if (!open || gensio_close(
                             m_io,
                             [](gensio*, void* self) {
                                 auto* line = static_cast<NetworkLine*>(self);
                                 std::lock_guard lock(line->m_mutex);
                                 line->m_bClosed = true;
                                 line->m_changed.notify_all();
                             },
                             this) != 0) {
                std::lock_guard lock(m_mutex);
                m_bClosed = true;
                m_changed.notify_all();
            }
        });
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_until(lock, DeadlineIn(kAnswerTimeoutMs), [this] { return m_bClosed; });
        }
        Post([this] {
            if (m_io) {
                gensio_free(m_io);
                m_io = nullptr;
            }
            m_os->clear_fd_handlers(m_taskIod);
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        });
        m_service.join();
    }
    if (m_os) {
        if (m_taskIod) {
            m_os->release_iod(m_taskIod);
        }
        GiveBackOsFuncs(m_os);
    }
    for (int fd : {m_taskFd, m_taskSignalFd, m_dataFd, m_wakeFd, m_lockFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void NetworkLine::Serve() {
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_bStop) {
                break;
            }
        }
        gensio_time timeout = {1, 0};
        m_os->service(m_os, &timeout);
    }
    // Lets gensio finish what the free left for later.
    for (int round = 0; round < 100; ++round) {
        gensio_time none = {0, 0};
        if (m_os->service(m_os, &none) == GE_TIMEDOUT) {
            break;
        }
    }
}

void NetworkLine::Post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    char one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_taskSignalFd, &one, sizeof one);
}

void NetworkLine::OnTasks(gensio_iod*, void* self) {
    auto* line = static_cast<NetworkLine*>(self);
    char signals[64];
    while (::read(line->m_taskFd, signals, sizeof signals) > 0) {
    }
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(line->m_mutex);
            if (line->m_tasks.empty()) {
                return;
            }
            task = std::move(line->m_tasks.front());
            line->m_tasks.pop_front();
        }
        task();
    }
}

int NetworkLine::OnEvent(gensio*, void* self, int event, int err, unsigned char* buf,
                         std::size_t* buflen, const char* const*) {
    auto* line = static_cast<NetworkLine*>(self);
    switch (event) {
        case GENSIO_EVENT_READ: {
            std::lock_guard lock(line->m_mutex);
            if (err != 0) {
                gensio_set_read_callback_enable(line->m_io, false);
                line->LoseLocked("connection lost");
                return 0;
            }
            line->m_received.append(reinterpret_cast<const char*>(buf), *buflen);
            std::uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(line->m_dataFd, &one, sizeof one);
            return 0;
        }
        case GENSIO_EVENT_WRITE_READY:
            line->Flush();
            return 0;
        default:
            return GE_NOTSUP;  // modem and line state reports: nothing waits for them
    }
}

void NetworkLine::LoseLocked(std::string reason) {
    if (m_lost.empty()) {
        RecordNetworkFailure(m_comName, reason);
        m_lost = std::move(reason);
    }
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_dataFd, &one, sizeof one);
    m_changed.notify_all();
}

void NetworkLine::Flush() {
    std::string pending;
    {
        std::lock_guard lock(m_mutex);
        if (!m_lost.empty()) {
            m_outgoing.clear();
        }
        pending = m_outgoing;
    }
    gensiods taken = 0;
    int err = pending.empty() || !m_io
                  ? 0
                  : gensio_write(m_io, &taken, pending.data(), pending.size(), nullptr);
    std::lock_guard lock(m_mutex);
    if (err != 0) {
        LoseLocked("connection lost");
        m_outgoing.clear();
    } else {
        // Only this thread takes bytes away; the owner adds none while its write is pending.
        m_outgoing.erase(0, std::min<std::size_t>(taken, m_outgoing.size()));
    }
    if (m_io) {
        gensio_set_write_callback_enable(m_io, !m_outgoing.empty());
    }
    m_changed.notify_all();
}

void NetworkLine::TellServer(std::vector<std::function<int(sergensio*)>> requests) {
    Post([this, requests = std::move(requests)] {
        if (sergensio* sio = m_io ? gensio_to_sergensio(m_io) : nullptr) {
            for (const auto& request : requests) {
                request(sio);
            }
        }
    });
}

bool NetworkLine::Configure(const LineSettings& settings) {
    if (!m_address.rfc2217) {
        return true;  // raw TCP carries no settings: the server's own apply
    }
    unsigned int parity = settings.parity == Parity::None  ? SERGENSIO_PARITY_NONE
                          : settings.parity == Parity::Odd ? SERGENSIO_PARITY_ODD
                                                           : SERGENSIO_PARITY_EVEN;
    unsigned int stopBits = settings.stopBits == StopBits::One ? 1 : 2;
    unsigned int flow = settings.rtsCts    ? SERGENSIO_FLOWCONTROL_RTS_CTS
                        : settings.xonXoff ? SERGENSIO_FLOWCONTROL_XON_XOFF
                                           : SERGENSIO_FLOWCONTROL_NONE;
    TellServer({
        [=](sergensio* sio) { return sergensio_baud(sio, settings.baudRate, nullptr, nullptr); },
        [=](sergensio* sio) {
            return sergensio_datasize(sio, settings.dataBits, nullptr, nullptr);
        },
        [=](sergensio* sio) { return sergensio_parity(sio, parity, nullptr, nullptr); },
        [=](sergensio* sio) { return sergensio_stopbits(sio, stopBits, nullptr, nullptr); },
        [=](sergensio* sio) { return sergensio_flowcontrol(sio, flow, nullptr, nullptr); },
    });
    return LostReason().empty();
}

bool NetworkLine::SetDtr(bool on) {
    if (!m_address.rfc2217) {
        return false;
    }
    TellServer({[on](sergensio* sio) {
        return sergensio_dtr(sio, on ? SERGENSIO_DTR_ON : SERGENSIO_DTR_OFF, nullptr, nullptr);
    }});
    return LostReason().empty();
}

void NetworkLine::PurgeReceived() {
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

void NetworkLine::SetEventMask(bool receive) {
    if (m_bReceiveMask.exchange(receive) != receive) {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

Event NetworkLine::WaitForEvent() {
    for (;;) {
        // Emptied before the state is looked at, so that a change after the look wakes the poll.
        std::uint64_t count = 0;
        [[maybe_unused]] ssize_t got = ::read(m_dataFd, &count, sizeof count);
        bool watch = m_bReceiveMask.load();
        if (watch) {
            std::lock_guard lock(m_mutex);
            if (!m_received.empty()) {
                return Event::Received;
            }
            // Reported once, after the last bytes; later waits block until the mask changes,
            // as for a local device that hung up.
            if (!m_lost.empty() && !m_bLostReported.exchange(true)) {
                return Event::Failed;
            }
            watch = m_lost.empty();
        }
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_dataFd, POLLIN, 0}};
        if (poll(fds, watch ? 2 : 1, -1) < 0 && errno != EINTR) {
            return Event::Failed;
        }
        if (fds[0].revents & POLLIN) {
            [[maybe_unused]] ssize_t woken = ::read(m_wakeFd, &count, sizeof count);
            if (!m_bReceiveMask) {
                return Event::Released;
            }
        }
    }
}

Status NetworkLine::QueryStatus() {
    Status status;
    std::lock_guard lock(m_mutex);
    status.ok = true;
    status.bytesWaiting = static_cast<std::uint32_t>(m_received.size());
    if (m_bLostReported) {
        status.errors |= kErrorHangUp;
    }
    return status;
}

int NetworkLine::Read(void* buffer, std::size_t largest) {
    std::lock_guard lock(m_mutex);
    std::size_t count = std::min(largest, m_received.size());
    std::memcpy(buffer, m_received.data(), count);
    m_received.erase(0, count);
    return static_cast<int>(count);
}

WriteResult NetworkLine::Write(const void* bytes, std::size_t length, std::uint32_t timeoutMs) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_lost.empty()) {
            return WriteResult::Refused;
        }
        m_outgoing.assign(static_cast<const char*>(bytes), length);
    }
    Post([this] { Flush(); });
    std::unique_lock lock(m_mutex);
    bool sent = m_changed.wait_until(lock, DeadlineIn(timeoutMs),
                                     [this] { return m_outgoing.empty() || !m_lost.empty(); });
    if (!sent) {
        // The server has not taken the bytes for the whole time-out: it is as good as gone.
        LoseLocked("no answer");
        return WriteResult::Failed;
    }
    return m_lost.empty() ? WriteResult::Done : WriteResult::Failed;
}

std::string NetworkLine::LostReason() {
    std::lock_guard lock(m_mutex);
    return m_lost;
}

}  // namespace serial
