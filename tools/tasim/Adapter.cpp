/*
 * Simulates a serial terminal-adapter card behind a pseudo-terminal whose slave is linked as
 * root/ports/<com>. Start builds the terminal and its watchers, then runs Serve on a thread. Serve
 * polls the master, an eventfd used for wake-ups and an inotify watch on the slave. Input,
 * optionally paced at the line rate, is cut into CR-ended lines and routed by mode to the AT
 * dialect, the loader, or an XMODEM receiver. Replies are queued as pieces written out with
 * optional pacing and gaps. Configured faults can hang up, stay silent, force errors, add
 * unsolicited text, pad or split replies. All shared state sits under m_mutex, which Serve gives
 * up only while waiting in ppoll.
 */
#include "tools/tasim/Adapter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/sys/CaseInsensitive.h"
#include "tools/mkelm/ElmFile.h"
#include "tools/tasim/AtDialect.h"
#include "tools/tasim/CardState.h"
#include "tools/tasim/XmodemReceiver.h"

namespace tasim {
namespace {

using Clock = std::chrono::steady_clock;

// 115200 bit/s with a start and a stop bit: 10 bits a byte.
constexpr std::chrono::nanoseconds kByteTime(1'000'000'000LL * 10 / 115200);
// When pacing, at most this many bytes go out per write, each write followed by its byte time.
constexpr std::size_t kPaceChunk = 16;
// Characters beyond this length are dropped, but a CR still ends the line.
constexpr std::size_t kMaxLine = 4096;
// Upper bound for the version and ISDN texts taken from a loaded image.
constexpr std::size_t kMaxFirmwareText = 64;

// Drops spaces and upper-cases, so " at &v" becomes "AT&V"; used for the AT prefix test and for
// loader commands.
std::string Compact(std::string_view line) {
    std::string out;
    for (char c : line) {
        if (c != ' ')
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Accepts only present, non-empty text of at most kMaxFirmwareText bytes, all of it printable
// ASCII.
bool Printable(const std::optional<std::string>& text) {
    return text && !text->empty() && text->size() <= kMaxFirmwareText &&
           std::all_of(text->begin(), text->end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Resets the descriptor to -1, so a second call does nothing.
void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

// Any one criterion is enough. nth = 3 matches only the third line, and from = 3 matches the third
// line and every one after it. text matches a line ignoring case. A zero number or empty text
// disables that criterion.
bool CommandMatch::Matches(int n, std::string_view command) const {
    return (nth > 0 && n == nth) || (from > 0 && n >= from) ||
           (!text.empty() && sys::EqualIgnoringCase(command, text));
}

class Adapter::Impl {
  public:
    // An empty configured ISDN text falls back to the region's default before the factory reset.
    explicit Impl(Config config) : m_config(std::move(config)) {
        m_state.version = m_config.version;
        m_state.isdn = m_config.isdn.empty() ? DefaultIsdnText(m_config.region) : m_config.isdn;
        m_state.ResetToFactory();
    }

    bool Start(const std::filesystem::path& root, const std::string& com);
    void Stop();

    // Everything below is guarded by m_mutex.
    mutable std::mutex m_mutex;
    Config m_config;
    CardState m_state;
    // Every raw byte the host has written, kept for inspection.
    std::string m_received;
    // Every completed line, with its CR, in arrival order.
    std::vector<std::string> m_commands;
    // Data from the last XMODEM transfer, whether it completed or was cancelled.
    std::string m_lastTransfer;
    bool m_running = false;
    std::filesystem::path m_slavePath;
    // At switches to Loader when an answer asks for it. Loader switches to Receiving on $LOAD, and
    // a transfer that completes or is cancelled returns to Loader. AT in the loader goes back to
    // At.
    enum class Mode { At, Loader, Receiving } m_mode = Mode::At;

    void Wake();
    void Save();
    void Send(std::string bytes, std::chrono::milliseconds gap = {});

  private:
    struct Piece {
        std::string bytes;
        std::chrono::milliseconds gap;  // pause after the piece before it
    };

    void Serve();
    void ReadMaster(Clock::time_point now);
    void ProcessInput(Clock::time_point now);
    void OnLine(const std::string& line, Clock::time_point now);
    void OnLoaderLine(const std::string& line, const std::string& prefix, bool error,
                      Clock::time_point now);
    void AfterTransferStep();
    void TakeImage(const std::string& data);
    void SendReply(const std::string& text);
    void SendPrompt(const std::string& answer = {});
    void WriteOut(Clock::time_point now);
    void OnNotify();
    void HangUp();

    AtDialect m_at;
    std::optional<XmodemReceiver> m_rx;
    std::string m_line;
    int m_count = 0;
    std::string m_in;  // received, waiting for its line time when paced
    // When pacing, the moment the buffered input counts as fully arrived; without pacing, the read
    // time.
    Clock::time_point m_inDue;
    std::deque<Piece> m_out;
    // Earliest time the head piece may be written.
    Clock::time_point m_outDue;
    // Opens minus closes reported by inotify. m_slave is opened before the watch exists, so it is
    // not counted.
    int m_opens = 0;
    bool m_stop = false;
    std::filesystem::path m_link;
    int m_master = -1;
    int m_slave = -1;  // held open so that the master never sees a hang-up between clients
    int m_notify = -1;
    int m_wake = -1;
    std::thread m_thread;
};

// Order: pseudo-terminal, raw 115200 settings, inotify watch, eventfd, port link, stored state,
// fresh session, thread. Any failure closes what was opened and returns false with m_running still
// false. The join first reaps a thread that a HangUp from inside Serve ended.
bool Adapter::Impl::Start(const std::filesystem::path& root, const std::string& com) {
    if (m_thread.joinable())
        m_thread.join();  // after a hang-up fault
    std::lock_guard lock(m_mutex);
    if (m_running) {
        std::cerr << "tasim: " << com << " already started\n";
        return false;
    }
    auto fail = [&](const char* what) {
        std::cerr << "tasim: " << what << ": " << std::strerror(errno) << "\n";
        CloseFd(m_master);
        CloseFd(m_slave);
        CloseFd(m_notify);
        CloseFd(m_wake);
        return false;
    };
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        return fail("cannot create a pseudo-terminal");
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return fail("cannot open the pseudo-terminal's slave");
    // Raw mode passes bytes through unchanged, with no echo or CR/LF translation.
    termios line{};
    ::tcgetattr(m_slave, &line);
    ::cfmakeraw(&line);
    ::cfsetspeed(&line, B115200);
    ::tcsetattr(m_slave, TCSANOW, &line);
    m_notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_notify < 0 || ::inotify_add_watch(m_notify, name, IN_OPEN | IN_CLOSE) < 0) {
        return fail("cannot watch the slave");
    }
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wake < 0)
        return fail("cannot create an event descriptor");

    std::error_code error;
    m_slavePath = name;
    m_link = root / "ports" / com;
    std::filesystem::create_directories(m_link.parent_path(), error);
    // An old symlink at the port path is replaced; any other file there makes create_symlink fail.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(m_link))) {
        std::filesystem::remove(m_link, error);
    }
    std::filesystem::create_symlink(m_slavePath, m_link, error);
    if (error) {
        // Puts the filesystem error into errno so fail prints its text.
        errno = error.value();
        return fail(("cannot link " + m_link.string()).c_str());
    }

    if (!m_config.stateFile.empty())
        LoadState(m_config.stateFile, m_state);
    m_mode = Mode::At;
    m_at.Reset();
    // As at power-on, the active registers start as a copy of the default stored profile.
    m_state.active = m_state.stored[m_state.defaultProfile];
    m_line.clear();
    m_count = 0;
    m_received.clear();
    m_commands.clear();
    m_in.clear();
    m_out.clear();
    m_opens = 0;
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// The stop flag is set and Serve woken under the lock, then the join happens without it, because
// Serve needs the lock to notice m_stop. A thread already ended by a hang-up leaves m_running
// false, so no second HangUp follows.
void Adapter::Impl::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stop = true;
        Wake();
    }
    m_thread.join();
    std::lock_guard lock(m_mutex);
    if (m_running)
        HangUp();
}

// Adding 1 to the eventfd makes Serve's ppoll return; skipped when not running, since the
// descriptor may already be closed.
void Adapter::Impl::Wake() {
    if (!m_running)
        return;
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_wake, &one, sizeof one);
}

// Closes the master (the card is removed) and takes the link away.
void Adapter::Impl::HangUp() {
    std::error_code error;
    // The link is removed only if it still points at this slave; one changed to point elsewhere is
    // left alone.
    if (std::filesystem::read_symlink(m_link, error) == m_slavePath) {
        std::filesystem::remove(m_link, error);
    }
    CloseFd(m_notify);
    CloseFd(m_slave);
    CloseFd(m_master);
    CloseFd(m_wake);
    m_out.clear();
    m_in.clear();
    m_running = false;
}

void Adapter::Impl::Save() {
    if (!m_config.stateFile.empty())
        SaveState(m_config.stateFile, m_state);
}

// Each turn takes the earliest of the output due time, the paced input due time and the XMODEM
// deadline as the ppoll timeout, or waits without limit if none applies. Handling then runs in a
// fixed order: open/close events, reading, line processing, the XMODEM timer, writing. Each step
// after reading first checks m_running, since any of them may hang up.
void Adapter::Impl::Serve() {
    std::unique_lock lock(m_mutex);
    while (m_running && !m_stop) {
        Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> due;
        auto consider = [&due](Clock::time_point t) {
            if (!due || t < *due)
                due = t;
        };
        short masterEvents = POLLIN;
        if (!m_out.empty()) {
            // Output that is queued but not yet due does not ask for POLLOUT, which would return
            // at once; the timeout waits for m_outDue instead.
            if (now >= m_outDue) {
                masterEvents |= POLLOUT;
            } else {
                consider(m_outDue);
            }
        }
        if (!m_in.empty())
            consider(m_inDue);
        if (m_mode == Mode::Receiving)
            consider(m_rx->Deadline());

        pollfd fds[3] = {{m_master, masterEvents, 0}, {m_wake, POLLIN, 0}, {m_notify, POLLIN, 0}};
        timespec wait{};
        if (due) {
            // A deadline already past becomes a zero timeout, so ppoll returns at once.
            auto left = std::max(std::chrono::nanoseconds(0), *due - now);
            wait.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
            wait.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
        }
        lock.unlock();
        int ready = ::ppoll(fds, 3, due ? &wait : nullptr, nullptr);
        lock.lock();
        // A poll failure other than an interrupt ends the loop with m_running still true; Stop
        // then hangs up.
        if (ready < 0 && errno != EINTR)
            break;
        now = Clock::now();
        // Draining the eventfd counter stops the next ppoll from returning straight away.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t n = ::read(m_wake, &count, sizeof count);
        }
        if (m_stop || !m_running)
            break;
        if (fds[2].revents & POLLIN)
            OnNotify();
        if (fds[0].revents & POLLIN)
            ReadMaster(now);
        if (m_running && !m_in.empty() && now >= m_inDue)
            ProcessInput(now);
        if (m_running && m_mode == Mode::Receiving && now >= m_rx->Deadline()) {
            Send(m_rx->Tick(now));
            AfterTransferStep();
        }
        if (m_running && (fds[0].revents & POLLOUT))
            WriteOut(now);
    }
}

// A client's last close: like a real port, the exclusive flag and unread output go away.
void Adapter::Impl::OnNotify() {
    // Events have variable length (a header plus len name bytes), and the buffer is aligned so
    // each header can be read in place.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t n = ::read(m_notify, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            auto* event = reinterpret_cast<inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                ++m_opens;
            // On the last close, the exclusive flag is cleared and output the client has not read
            // is flushed. Queued pieces and any partial line are dropped too. The count is clamped
            // at zero because closes can outnumber the opens counted.
            if ((event->mask & IN_CLOSE) && --m_opens <= 0) {
                m_opens = 0;
                ::ioctl(m_slave, TIOCNXCL);
                ::tcflush(m_slave, TCIFLUSH);
                m_out.clear();
                m_line.clear();
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// Reads until nothing is left, recording every byte and queuing it for processing. With pacing,
// each read pushes the due time forward from the later of now and the previous due time. kByteTime
// is 86805 ns, so 16 bytes add about 1.39 ms.
void Adapter::Impl::ReadMaster(Clock::time_point now) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return;
        m_received.append(buffer, static_cast<std::size_t>(n));
        m_in.append(buffer, static_cast<std::size_t>(n));
        m_inDue = m_config.faults.pace ? std::max(now, m_inDue) + n * kByteTime : now;
    }
}

// While receiving, the rest of the buffer goes to the XMODEM receiver, which reports how much it
// used. If the transfer ends partway, the remaining bytes fall through to line handling. A hang-up
// clears m_in itself, so the erase is skipped.
void Adapter::Impl::ProcessInput(Clock::time_point now) {
    std::size_t i = 0;
    while (i < m_in.size() && m_running) {
        if (m_mode == Mode::Receiving) {
            std::size_t used = 0;
            Send(m_rx->Feed(std::string_view(m_in).substr(i), now, used));
            i += used;
            AfterTransferStep();
            continue;
        }
        char c = m_in[i++];
        // The CR ends the line; swapping empties m_line before OnLine runs, so text after it
        // starts a new line.
        if (c == '\r') {
            std::string line;
            line.swap(m_line);
            OnLine(line, now);
        } else if (m_line.empty() && static_cast<unsigned char>(c) < 0x20) {
            // The line feed of "\r\n" and other control bytes between lines.
        } else if (m_line.size() < kMaxLine) {
            m_line += c;
        }
    }
    if (m_running)
        m_in.erase(0, i);
}

// Every line is counted and recorded before any fault applies. The faults then apply in order:
// hang up, silence, unsolicited prefix, forced error. In AT mode, lines that do not start with AT
// after Compact are ignored, so "at&v" is answered but "hello" is not.
void Adapter::Impl::OnLine(const std::string& line, Clock::time_point now) {
    ++m_count;
    m_commands.push_back(line + "\r");
    const Faults& f = m_config.faults;
    if (f.hangUpAt.Matches(m_count, line)) {
        HangUp();
        return;
    }
    if (f.mute || f.noAnswer.Matches(m_count, line))
        return;
    std::string prefix;
    if (f.unsolicitedBefore.Matches(m_count, line))
        prefix = "\r\n" + f.unsolicited + "\r\n";
    const bool error = f.error.Matches(m_count, line);
    if (m_mode == Mode::Loader) {
        OnLoaderLine(line, prefix, error, now);
        return;
    }
    if (Compact(line).rfind("AT", 0) != 0)
        return;  // a modem waits for "AT"

    // The echo setting is read before Execute, so a command that changes it is framed with the
    // setting in force when it arrived.
    const bool echo = m_at.Echo();
    AtDialect::Answer answer;
    if (error) {
        answer.ok = false;
    } else {
        answer = m_at.Execute(line, m_state, m_config);
    }
    // Numbered DIAGNOSTIC lines are added until the framed reply reaches oversizeBytes, re-framing
    // after each addition.
    if (f.oversize.Matches(m_count, line)) {
        for (int n = 1;
             m_at.Frame(echo, line + "\r", answer.lines, answer.ok).size() < f.oversizeBytes; ++n) {
            answer.lines.push_back("DIAGNOSTIC " + std::to_string(n) +
                                   " ...................................................");
        }
    }
    SendReply(prefix + m_at.Frame(echo, line + "\r", answer.lines, answer.ok));
    // Stored profiles that changed are written to the state file.
    if (answer.storedChanged)
        Save();
    if (answer.toLoader) {
        m_mode = Mode::Loader;
        // The loader banner and prompt follow the reply to the command that entered the loader.
        Send("\r\nQuilan ISDN T/A loader");
        SendPrompt();
    }
}

// Compact makes "$load" and "a t" match. An empty line gets only a prompt. AT returns to AT mode,
// and $LOAD starts a transfer. Anything else, or any line with a forced error, gets echo, ERROR
// and a prompt.
void Adapter::Impl::OnLoaderLine(const std::string& line, const std::string& prefix, bool error,
                                 Clock::time_point now) {
    const std::string command = Compact(line);
    const std::string echo = prefix + line + "\r\n";
    if (command.empty()) {
        SendPrompt();
    } else if (!error && command == "AT") {
        // The firmware starts again with its power-on settings.
        SendReply(echo + "OK\r\n");
        m_mode = Mode::At;
        m_at.Reset();
        m_state.active = m_state.stored[m_state.defaultProfile];
    } else if (!error && command == "$LOAD") {
        SendReply(echo);
        // A fresh receiver is built for every transfer, starting its timing at now; Begin returns
        // its opening bytes.
        m_rx.emplace(m_config.xmodem, m_config.faults, now);
        m_mode = Mode::Receiving;
        Send(m_rx->Begin());
    } else {
        SendPrompt(echo + "ERROR\r\n");
    }
}

// Running needs nothing. Complete keeps the data, offers it as firmware and prompts. Cancelled
// keeps the partial data and prompts unless the receiver is silent. Both return to Loader.
void Adapter::Impl::AfterTransferStep() {
    switch (m_rx->GetOutcome()) {
        case XmodemReceiver::Outcome::Running:
            return;
        case XmodemReceiver::Outcome::HangUp:
            HangUp();
            return;
        case XmodemReceiver::Outcome::Complete:
            m_lastTransfer = m_rx->Data();
            TakeImage(m_lastTransfer);
            m_mode = Mode::Loader;
            SendPrompt();
            return;
        case XmodemReceiver::Outcome::Cancelled:
            m_lastTransfer = m_rx->Data();
            m_mode = Mode::Loader;
            if (!m_rx->Silent())
                SendPrompt();
            return;
    }
}

// New firmware takes over only when the image is whole; it loses the stored profiles.
void Adapter::Impl::TakeImage(const std::string& data) {
    // Nothing changes unless an image end is found and both texts before it pass Printable.
    std::optional<std::size_t> end = mkelm::ImageEnd(data);
    if (!end)
        return;
    mkelm::ElmTexts texts = mkelm::FindTexts(std::string_view(data).substr(0, *end));
    if (!Printable(texts.version) || !Printable(texts.isdn))
        return;
    m_state.version = *texts.version;
    m_state.isdn = *texts.isdn;
    m_state.ResetToFactory();
    Save();
}

// The cut offsets are sorted, and offsets at or below the last cut, or at or past the end, are
// skipped. For a 10-byte text with cuts {7, 3}, the pieces are [0,3) with no gap, then [3,7) and
// [7,10) each after splitGapMs.
void Adapter::Impl::SendReply(const std::string& text) {
    std::vector<std::size_t> cuts = m_config.faults.splitReplies;
    std::sort(cuts.begin(), cuts.end());
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        if (cut <= from || cut >= text.size())
            continue;
        Send(text.substr(from, cut - from),
             std::chrono::milliseconds(from == 0 ? 0 : m_config.faults.splitGapMs));
        from = cut;
    }
    Send(text.substr(from), std::chrono::milliseconds(from == 0 ? 0 : m_config.faults.splitGapMs));
}

// The loader's prompt, after its answer to a line if it has one. The answer's end and the prompt
// go out in one write, as the loader writes them back to back: a reader never sees the answer's
// final result line as the last thing received when a prompt follows it.
void Adapter::Impl::SendPrompt(const std::string& answer) {
    // With splitPrompt, the first ">" goes with the answer and the second follows as its own piece
    // after the gap.
    const std::string prompt = m_config.faults.splitPrompt ? "\r\n>" : "\r\n>>";
    if (answer.empty()) {
        Send(prompt);
    } else {
        SendReply(answer + prompt);
    }
    if (m_config.faults.splitPrompt) {
        Send(">", std::chrono::milliseconds(m_config.faults.splitGapMs));
    }
}

// Bytes are dropped when empty, muted or not running. Into an empty queue, the due time starts
// from the later of now and the previous due time, so pacing of the last write still holds.
// Otherwise the gap waits until the piece reaches the head in WriteOut.
void Adapter::Impl::Send(std::string bytes, std::chrono::milliseconds gap) {
    if (bytes.empty() || m_config.faults.mute || !m_running)
        return;
    if (m_out.empty())
        m_outDue = std::max(m_outDue, Clock::now()) + gap;
    m_out.push_back({std::move(bytes), gap});
}

// Writes the head piece, at most kPaceChunk bytes when pacing; a partial write keeps the rest for
// the next turn. EAGAIN and EINTR retry later, while any other error drops the whole queue.
void Adapter::Impl::WriteOut(Clock::time_point now) {
    Piece& head = m_out.front();
    std::size_t n =
        m_config.faults.pace ? std::min(kPaceChunk, head.bytes.size()) : head.bytes.size();
    ssize_t written = ::write(m_master, head.bytes.data(), n);
    if (written < 0) {
        if (errno != EAGAIN && errno != EINTR)
            m_out.clear();
        return;
    }
    head.bytes.erase(0, static_cast<std::size_t>(written));
    m_outDue = m_config.faults.pace ? now + written * kByteTime : now;
    if (head.bytes.empty()) {
        m_out.pop_front();
        if (!m_out.empty())
            m_outDue += m_out.front().gap;
    }
}

Adapter::Adapter(Config config) : m_impl(std::make_unique<Impl>(std::move(config))) {}

Adapter::~Adapter() {
    // Stopping here joins the thread before Impl, which it uses, is destroyed.
    Stop();
}

bool Adapter::Start(const std::filesystem::path& root, const std::string& com) {
    return m_impl->Start(root, com);
}

void Adapter::Stop() {
    m_impl->Stop();
}

bool Adapter::Running() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_running;
}

std::filesystem::path Adapter::SlavePath() const {
    std::lock_guard lock(m_impl->m_mutex);
    // The path is empty while the adapter is not running.
    return m_impl->m_running ? m_impl->m_slavePath : std::filesystem::path();
}

void Adapter::SetFaults(const Faults& faults) {
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_config.faults = faults;
}

// Queues bytes as card output without any AT handling, and wakes Serve so it starts polling for
// POLLOUT.
void Adapter::Inject(std::string_view bytes) {
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->Send(std::string(bytes));
    m_impl->Wake();
}

std::string Adapter::Received() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_received;
}

std::vector<std::string> Adapter::Commands() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_commands;
}

void Adapter::ClearRecording() {
    std::lock_guard lock(m_impl->m_mutex);
    m_impl->m_received.clear();
    m_impl->m_commands.clear();
}

std::string Adapter::LastTransfer() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_lastTransfer;
}

std::string Adapter::Version() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_state.version;
}

std::string Adapter::IsdnText() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_state.isdn;
}

Region Adapter::GetRegion() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_state.GetRegion();
}

bool Adapter::InLoader() const {
    std::lock_guard lock(m_impl->m_mutex);
    // Both Loader and Receiving count as being in the loader.
    return m_impl->m_mode != Impl::Mode::At;
}

_CARDPROFILES Adapter::CardProfiles() const {
    std::lock_guard lock(m_impl->m_mutex);
    const CardState& s = m_impl->m_state;
    _CARDPROFILES record{};
    // All three stored profiles are converted for the card's current region.
    for (int n = 0; n < 3; ++n)
        record.Profiles[n] = ToRecord(s.stored[n], s.GetRegion());
    record.DefaultProfile = s.defaultProfile;
    record.NorthAmerica = s.GetRegion() == Region::NorthAmerica ? 1 : 0;
    return record;
}

_STOREDPROFILE Adapter::ActiveProfile() const {
    std::lock_guard lock(m_impl->m_mutex);
    return ToRecord(m_impl->m_state.active, m_impl->m_state.GetRegion());
}

int Adapter::DefaultProfile() const {
    std::lock_guard lock(m_impl->m_mutex);
    return m_impl->m_state.defaultProfile;
}

std::string Adapter::Register(int profile, const std::string& name) const {
    std::lock_guard lock(m_impl->m_mutex);
    // -1 means the active registers, and 0 to 2 a stored profile; any other number, or a register
    // not present, gives an empty string.
    if (profile < -1 || profile > 2)
        return {};
    const Registers& r = profile < 0 ? m_impl->m_state.active : m_impl->m_state.stored[profile];
    auto it = r.find(name);
    return it == r.end() ? std::string() : it->second;
}

void Adapter::SetCardProfiles(const _CARDPROFILES& profiles) {
    std::lock_guard lock(m_impl->m_mutex);
    CardState& s = m_impl->m_state;
    for (int n = 0; n < 3; ++n)
        ApplyRecord(profiles.Profiles[n], s.GetRegion(), s.stored[n]);
    // A default outside 0..2 is ignored, but the three profiles are still applied and saved.
    if (profiles.DefaultProfile >= 0 && profiles.DefaultProfile <= 2) {
        s.defaultProfile = profiles.DefaultProfile;
    }
    m_impl->Save();
}

// Same profile numbering as Register; the whole state is saved after each change.
void Adapter::SetRegister(int profile, const std::string& name, const std::string& value) {
    std::lock_guard lock(m_impl->m_mutex);
    if (profile < -1 || profile > 2)
        return;
    CardState& s = m_impl->m_state;
    (profile < 0 ? s.active : s.stored[profile])[name] = value;
    m_impl->Save();
}

}  // namespace tasim
