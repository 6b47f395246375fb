/*
 * Drives one firmware download for programs without a window: it opens and checks the file, opens
 * the port, then runs the download engine on the caller's thread inside Run until the engine ends
 * it. Impl is both the engine's sink and the checks' Questions, passing texts to the Reporter.
 * Deliveries reach Run's thread through the relay thread's HandOver, which sets a flag under the
 * mutex and blocks until Step has given the receive buffer to the engine; Cancel sets another flag
 * under the same mutex. Open must come before Begin, and Begin before Run; CheckFile in between
 * reads the file and rewinds it.
 */
#include "FirmwareDownload.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include "link/SerialPort.h"
#include "ornaload/DeliveryRelay.h"
#include "ornaload/DownloadEngine.h"
#include "ornaload/ElmCheck.h"
#include "ornaload/ProgressTexts.h"
#include "ornaload/RegularFile.h"
#include "ornaload/Resources.h"
#include "platform/sys/Time.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kEstimateMs = 2500;  // as the progress dialog's estimate timer

}  // namespace

// The driver: the engine's sink and the checks' questions, with the two timers of the progress
// dialog as deadlines of the thread that runs the download.
class CFirmwareDownload::Impl final : private CDownloadSink, private CElmCheck::Questions {
  public:
    explicit Impl(Reporter& reporter) : m_reporter(reporter), m_texts(ornaload::ThisModule()) {}
    // The port stops delivering first; then any waiting hand-over is released so the relay thread
    // can end and be joined; only then is the port closed.
    ~Impl() {
        m_port.ClearResponseSink();
        StopHandOver();
        m_relay.Join([] {});
        m_port.Close();
    }

    bool Open(const char* path) {
        m_file = ornaload::OpenRegularFile(path, m_nLength);
        if (!m_file) {
            Tell(ornaload::ThisModule().String(ornaload::kIdsOpenFailed));
            return false;
        }
        m_strPath = path;
        return true;
    }

    // The texts are read only after the records are accepted; the file is rewound after each pass,
    // whatever the result, so the engine later reads it from its start.
    Check CheckFile(const _SoftwareVer& cardVersion, _ISDN_VERSIONTYPE cardType) {
        if (!m_file) {
            return Check::Unreadable;
        }
        CElmCheck check(*this, cardVersion, cardType);
        CElmCheck::Result result = check.CheckRecords(m_file.get());
        if (result == CElmCheck::Result::Accepted) {
            std::rewind(m_file.get());
            result = check.ReadVersion(m_file.get(), m_nLength);
        }
        std::rewind(m_file.get());
        switch (result) {
            case CElmCheck::Result::Accepted:
                return Check::Accepted;
            case CElmCheck::Result::Unreadable:
                return Check::Unreadable;
            case CElmCheck::Result::Invalid:
                return Check::Invalid;
            case CElmCheck::Result::Refused:
                break;
        }
        return Check::Refused;
    }

    std::int32_t Begin(const char* portName) {
        // Refuses a missing file, a file too long for the engine's 32-bit length, and a second
        // Begin.
        if (!m_file || m_nLength > UINT32_MAX || m_engine) {
            return kNotStarted;
        }
        m_engine.emplace(static_cast<CDownloadSink&>(*this), m_file.get(),
                         static_cast<std::uint32_t>(m_nLength));
        m_texts.Begin(m_engine->FileLength());
        if (!m_relay.CreateEvents() || m_port.Open(portName) != 0) {
            m_port.Close();
            // The engine is dropped again, so the check at the top does not refuse a later
            // attempt.
            m_engine.reset();
            return kNotStarted;
        }
        // From here the port's reader fills m_szReceive, signals DataReady and waits for
        // DataTaken, writing failures into the relay's status word.
        m_port.SetResponseSink(m_szReceive, sizeof m_szReceive, m_relay.DataReady(),
                               &m_relay.Status(), CSerialPort::DELIVER_EACH_CHUNK,
                               m_relay.DataTaken());
        return 0;
    }

    std::int32_t Run() {
        // Without an engine, or once a result exists, there is nothing to run and kCancelled is
        // returned.
        if (!m_engine || m_result) {
            return CDownloadEngine::kCancelled;
        }
        m_strShownStatus = m_texts.Status();
        Show();
        m_estimateDue = Clock::now() + sys::Scaled(kEstimateMs);
        // The engine sends the loader command and sets the reply deadline before any delivery can
        // arrive.
        m_engine->Start();
        // Without the relay no delivery is handled: the download ends by timeout, as the
        // progress dialog's does.
        m_relay.Start([this] { HandOver(); });
        m_texts.SetTitle(m_strPath);
        while (!m_result) {
            Step();
        }
        // Releases any waiting hand-over and joins the relay thread, so the receive buffer is out
        // of use when Run returns.
        StopHandOver();
        m_relay.Join([] {});
        return *m_result;
    }

    void Cancel() {
        std::lock_guard lock(m_mutex);
        m_bCancel = true;
        m_wake.notify_all();
    }

    bool ReadFailed() const { return m_engine && m_engine->ReadFailed(); }

  private:
    // Waits for the next input and gives it to the engine, without holding the lock. The
    // timers are looked at after every wait, so that a steady flow of deliveries never holds
    // them back.
    void Step() {
        std::unique_lock lock(m_mutex);
        std::optional<Clock::time_point> due = NextDue();
        auto ready = [this] { return m_bDelivery || m_bCancel; };
        // With neither deadline set, the wait lasts until a delivery or a cancel.
        if (due) {
            m_wake.wait_until(lock, *due, ready);
        } else {
            m_wake.wait(lock, ready);
        }
        // The cancel flag is consumed here, but the delivery flag stays set until the engine is
        // done, which keeps HandOver waiting and the buffer unchanged.
        bool bCancel = std::exchange(m_bCancel, false);
        bool bDelivery = m_bDelivery;
        lock.unlock();
        if (bCancel) {
            m_engine->Cancel();
        }
        if (bDelivery) {
            // A non-zero status marks a failed delivery whose buffer holds nothing new.
            if (m_relay.Status() != 0) {
                m_engine->OnFailedDelivery();
            } else {
                m_engine->OnDelivery(m_szReceive);
            }
            // Clearing the flag lets HandOver return, so the relay can take back its event and let
            // the reader go on.
            lock.lock();
            m_bDelivery = false;
            m_wake.notify_all();
            lock.unlock();
        }
        Clock::time_point now = Clock::now();
        // Tested after the inputs, which may already have ended the download. The next deadline
        // counts from now: a tick missed during a long delivery is followed by the next one a full
        // period later, not at once.
        if (!m_result && m_replyDue && *m_replyDue <= now) {
            m_replyDue = now + m_replyPeriod;
            m_engine->OnReplyTimer();
        }
        if (!m_result && m_estimateDue && *m_estimateDue <= now) {
            m_estimateDue = now + sys::Scaled(kEstimateMs);
            if (m_texts.Estimate(ui::CurrentTime(), m_engine->BytesSent(),
                                 m_engine->FileLength())) {
                ShowTexts();
            }
        }
    }

    // The earlier of the deadlines that are set; empty when neither is.
    std::optional<Clock::time_point> NextDue() const {
        if (m_replyDue && m_estimateDue) {
            return std::min(*m_replyDue, *m_estimateDue);
        }
        return m_replyDue ? m_replyDue : m_estimateDue;
    }

    // The relay thread: the delivery is handled by the thread in Run before this returns.
    void HandOver() {
        std::unique_lock lock(m_mutex);
        m_bDelivery = true;
        m_wake.notify_all();
        // Blocks until Step has handled this delivery or the download stopped, so the reader
        // cannot overwrite m_szReceive while the engine reads it.
        m_wake.wait(lock, [this] { return !m_bDelivery || m_bStopped; });
    }

    // After the end a hand-over is answered at once: nobody takes it any more.
    void StopHandOver() {
        std::lock_guard lock(m_mutex);
        m_bStopped = true;
        m_wake.notify_all();
    }

    void Show() { m_reporter.Progress(m_strShownStatus, m_nPercent, m_strShownTime); }

    void ShowTexts() {
        m_strShownStatus = m_texts.Status();
        m_strShownTime = m_texts.Time();
        Show();
    }

    // The engine's outputs.
    void Write(const void* bytes, std::uint32_t count) override { m_port.Write(bytes, count); }
    // A new deadline replaces any pending one, as the sink's restart requires.
    void StartReplyTimer(std::uint32_t ms) override {
        m_replyPeriod = sys::Scaled(ms);
        m_replyDue = Clock::now() + m_replyPeriod;
    }
    void TransferStarted() override { m_texts.Start(ui::CurrentTime()); }
    void BlockSent(std::uint32_t bytesSent, std::uint32_t fileLength) override {
        m_nPercent = ornaload::CProgressTexts::Percent(bytesSent, fileLength);
        Show();
    }
    void CancelClosed() override {}
    // After the last block, no further estimates are made.
    void FileSent() override { m_estimateDue.reset(); }
    void TransferComplete(std::uint32_t bytesSent) override {
        m_texts.Complete(bytesSent);
        ShowTexts();
    }
    // The inputs are released first: response sink, both deadlines, the relay, then the file. Only
    // after that is the adapter probed, and the port is closed whatever the probe gave.
    std::int32_t Finish(bool bProbe) override {
        m_port.ClearResponseSink();
        m_replyDue.reset();
        m_estimateDue.reset();
        m_relay.Stop();
        m_file.reset();
        std::int32_t check = 0;
        if (bProbe && m_port.Ping() != 0) {
            check = CDownloadEngine::kCheckFailed;
        }
        m_port.Close();
        return check;
    }
    void Tell(std::uint32_t messageId) override { Tell(ornaload::ThisModule().String(messageId)); }
    // Setting a result ends Run's loop after the current Step.
    void End(std::int32_t code) override { m_result = code; }

    // The checks' messages and questions.
    void Tell(const std::string& text) override { m_reporter.Tell(text); }
    bool Ask(const std::string& question) override { return m_reporter.Ask(question); }

    Reporter& m_reporter;
    ornaload::File m_file;
    std::uint64_t m_nLength = 0;
    std::string m_strPath;
    std::optional<CDownloadEngine> m_engine;
    std::optional<std::int32_t> m_result;
    CSerialPort m_port;
    ornaload::CDeliveryRelay m_relay;
    char m_szReceive[ornaload::xmodem::kCrcBlockSize] = {};

    // What is shown: the texts as of the last refresh (the status line keeps "Please Wait"
    // until the first estimate), and the bar.
    ornaload::CProgressTexts m_texts;
    std::string m_strShownStatus;
    std::string m_strShownTime;
    int m_nPercent = 0;

    // The timers, on the thread in Run.
    std::optional<Clock::time_point> m_replyDue;
    // Kept so each tick can schedule the next one a period later.
    std::chrono::nanoseconds m_replyPeriod{};
    std::optional<Clock::time_point> m_estimateDue;

    // The inputs from other threads.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Set by HandOver and cleared by Step once the engine has taken the delivery.
    bool m_bDelivery = false;
    bool m_bCancel = false;
    // Once set, HandOver returns without waiting for Step.
    bool m_bStopped = false;
};

// Each public call forwards to the single Impl.
CFirmwareDownload::CFirmwareDownload(Reporter& reporter)
    : m_impl(std::make_unique<Impl>(reporter)) {}

CFirmwareDownload::~CFirmwareDownload() = default;

bool CFirmwareDownload::Open(const char* path) {
    return m_impl->Open(path);
}

CFirmwareDownload::Check CFirmwareDownload::CheckFile(const _SoftwareVer& cardVersion,
                                                      _ISDN_VERSIONTYPE cardType) {
    return m_impl->CheckFile(cardVersion, cardType);
}

std::int32_t CFirmwareDownload::Begin(const char* portName) {
    return m_impl->Begin(portName);
}

std::int32_t CFirmwareDownload::Run() {
    return m_impl->Run();
}

void CFirmwareDownload::Cancel() {
    m_impl->Cancel();
}

bool CFirmwareDownload::ReadFailed() const {
    return m_impl->ReadFailed();
}
