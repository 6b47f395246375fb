/*
 * Runs one download in a modal dialog. BeginXfer checks the lengths, opens the file, builds the
 * engine, creates the relay's events and opens the port onto the receive buffer. OnInitDialog then
 * starts the timers, the engine and the relay thread, whose callback sends kDataArrived so that
 * each delivery reaches the engine on the dialog's thread. The engine answers through the
 * CDownloadSink methods: it writes to the port, arms the reply timer, moves the bar, updates the
 * texts and ends the dialog. Finish or ResetXfer then detach the sink, stop the timers and relay,
 * and close the port and file.
 */
#include "ornaload/XferProgressDlg.h"

#include <cstring>

#include "ornaload/Resources.h"
#include "platform/serial/NetworkFailure.h"
#include "platform/sys/Messages.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Static.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr int kIdTime = 1001;
constexpr int kIdStatus = 1002;
constexpr int kIdProgress = 1000;
constexpr int kIdPicture = 1003;

constexpr std::uint32_t kAnimationMs = 100;
constexpr std::uint32_t kEstimateMs = 2500;
constexpr std::size_t kTextField = 260;  // the path and the port name, with their zero

}  // namespace

CXferProgressDlg::CXferProgressDlg()
    : ui::Dialog(ornaload::ThisModule(), ornaload::kIddProgress), m_texts(GetModule()) {}

CXferProgressDlg::~CXferProgressDlg() {
    ResetXfer();
}

std::int32_t CXferProgressDlg::BeginXfer(const char* path, const char* port) {
    // A path or port name of kTextField characters or more is refused before anything is opened.
    if (std::strlen(path) >= kTextField) {
        return kFileFailed;
    }
    if (std::strlen(port) >= kTextField) {
        return kPortFailed;
    }
    m_strPath = path;
    m_strPort = port;
    m_bAnimate = false;
    // The length is the opened file's: the name may meanwhile name another file.
    std::uint64_t length = 0;
    // A file longer than UINT32_MAX bytes cannot be counted in the engine's 32-bit length, so it
    // is refused like an unopenable one.
    m_file = ornaload::OpenRegularFile(path, length);
    if (!m_file || length > UINT32_MAX) {
        m_file.reset();
        return kFileFailed;
    }
    // The engine gets this dialog as its sink, plus the open stream and its length as opened.
    m_engine.emplace(static_cast<CDownloadSink&>(*this), m_file.get(),
                     static_cast<std::uint32_t>(length));
    m_texts.Begin(m_engine->FileLength());
    if (!m_relay.CreateEvents()) {
        return kEventFailed;
    }
    // m_bPortOpen stays false after a failed Open, so ResetXfer does not close the port again.
    if (m_Port.Open(port) != 0) {
        m_Port.Close();
        return kPortFailed;
    }
    m_bPortOpen = true;
    // Received chunks land in m_szReceive and are signalled through the relay's events and status
    // field.
    m_Port.SetResponseSink(m_szReceive, sizeof m_szReceive, m_relay.DataReady(), &m_relay.Status(),
                           CSerialPort::DELIVER_EACH_CHUNK, m_relay.DataTaken());
    return 0;
}

bool CXferProgressDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    StartTimer(kAnimationTimer, kAnimationMs);
    StartTimer(kEstimateTimer, kEstimateMs);
    m_engine->Start();
    // The callback runs on the relay thread; SendMessage blocks it until OnDataArrived has handled
    // the delivery, so m_szReceive is not overwritten meanwhile.
    if (!m_relay.Start([dialog = Handle()] { sys::SendMessage(dialog, kDataArrived, 0, 0); })) {
        return true;  // no delivery will be handled: the download ends by timeout
    }
    auto* picture = ItemAs<ui::Static>(kIdPicture);
    if (picture) {
        // The first frame is shown at once; stepping continues from index 2 once an estimate has
        // been shown.
        picture->SetImage(GetModule().Picture(ornaload::FrameBitmap(1)), ornaload::FrameBitmap(1));
    }
    m_texts.SetTitle(m_strPath);
    return true;
}

void CXferProgressDlg::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Text(kIdStatus, m_texts.Status());
    exchange.Text(kIdTime, m_texts.Time());
}

void CXferProgressDlg::OnOK() {}

ui::MessageResult CXferProgressDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == kDataArrived) {
        OnDataArrived();
        return 0;
    }
    return ui::Dialog::WindowProc(message, wParam, lParam);
}

void CXferProgressDlg::OnDataArrived() {
    // After the end, nothing is handled any more.
    if (!m_relay.IsRunning()) {
        return;
    }
    // A nonzero relay status marks a failed read, and the buffer is then not passed on.
    if (m_relay.Status() != 0) {
        m_engine->OnFailedDelivery();
    } else {
        m_engine->OnDelivery(m_szReceive);
    }
}

// Esc and the close box count only while the engine takes a cancel, as the Cancel button does.
void CXferProgressDlg::OnCancel() {
    if (m_engine) {
        m_engine->Cancel();
    }
}

void CXferProgressDlg::OnTimer(std::uint32_t id) {
    switch (id) {
        case kReplyTimer:
            m_engine->OnReplyTimer();
            return;
        case kAnimationTimer:
            // Frames step only after the first shown estimate sets m_bAnimate; TransferComplete
            // clears it again.
            if (m_bAnimate) {
                StepAnimation();
            }
            return;
        case kEstimateTimer:
            UpdateEstimate();
            return;
        default:
            ui::Dialog::OnTimer(id);
    }
}

void CXferProgressDlg::Write(const void* bytes, std::uint32_t count) {
    m_Port.Write(bytes, count);
}

// Stopping first makes the reply timer count from now, whatever time it had left.
void CXferProgressDlg::StartReplyTimer(std::uint32_t ms) {
    StopTimer(kReplyTimer);
    StartTimer(kReplyTimer, ms);
}

void CXferProgressDlg::TransferStarted() {
    m_texts.Start(ui::CurrentTime());
}

void CXferProgressDlg::BlockSent(std::uint32_t bytesSent, std::uint32_t fileLength) {
    if (auto* bar = ItemAs<ui::ProgressBar>(kIdProgress)) {
        bar->SetRange(0, 100);
        // For example, 512 of 2048 bytes sent gives 25.
        bar->SetPos(ornaload::CProgressTexts::Percent(bytesSent, fileLength));
    }
}

void CXferProgressDlg::CancelClosed() {
    if (Window* cancel = Item(ui::kIdCancel)) {
        cancel->Enable(false);
    }
}

void CXferProgressDlg::FileSent() {
    // Only the estimate stops: the time line keeps its last value until TransferComplete.
    StopTimer(kEstimateTimer);
}

void CXferProgressDlg::TransferComplete(std::uint32_t bytesSent) {
    // The wait cursor and mouse capture hold until Finish releases them.
    HoldWaitCursor(true);
    ui::SetCapture(this);
    m_texts.Complete(bytesSent);
    UpdateData(false);
    m_bAnimate = false;
}

std::int32_t CXferProgressDlg::Finish(bool bProbe) {
    m_Port.ClearResponseSink();
    // StopTimer skips timers that are not running, so each is killed at most once.
    for (Timer timer : {kEstimateTimer, kReplyTimer, kAnimationTimer}) {
        StopTimer(timer);
    }
    m_relay.Stop();
    m_file.reset();
    std::int32_t check = 0;
    // Only when asked does a Ping check that the card still answers; a nonzero reply becomes
    // kCheckFailed.
    if (bProbe && m_Port.Ping() != 0) {
        check = kCheckFailed;
    }
    m_Port.Close();
    m_bPortOpen = false;
    HoldWaitCursor(false);
    ui::ReleaseCapture();
    return check;
}

void CXferProgressDlg::Tell(std::uint32_t messageId) {
    std::string text = GetModule().String(messageId);
    // All but the file's own message are about the line and the adapter behind it.
    if (messageId != ornaload::kIdsOpenFailed) {
        text = serial::WithNetworkFailure(std::move(text), m_strPort);
    }
    ui::MessageBoxText(GetModule(), text);
}

void CXferProgressDlg::End(std::int32_t code) {
    EndDialog(code);
}

void CXferProgressDlg::StartTimer(Timer timer, std::uint32_t ms) {
    // Records whether SetTimer succeeded, so StopTimer kills only timers that exist; ids 1 to 3
    // index the 4-entry array.
    m_bTimers[timer] = SetTimer(timer, ms);
}

void CXferProgressDlg::StopTimer(Timer timer) {
    if (m_bTimers[timer]) {
        KillTimer(timer);
        m_bTimers[timer] = false;
    }
}

void CXferProgressDlg::UpdateEstimate() {
    // Estimate returns false before Start or with nothing sent, which leaves the texts and the
    // animation untouched.
    if (m_texts.Estimate(ui::CurrentTime(), m_engine->BytesSent(), m_engine->FileLength())) {
        UpdateData(false);
        m_bAnimate = true;
    }
}

void CXferProgressDlg::StepAnimation() {
    std::uint32_t bitmap = ornaload::FrameBitmap(m_nAnimationIndex);
    if (auto* picture = ItemAs<ui::Static>(kIdPicture)) {
        picture->SetImage(GetModule().Picture(bitmap), bitmap);
    }
    // Indexes cycle from 1 to kFrameCount: after kFrameCount comes 1.
    m_nAnimationIndex = m_nAnimationIndex == ornaload::kFrameCount ? 1 : m_nAnimationIndex + 1;
}

// The relay thread may be waiting for the dialog's thread to take a last delivery, which now
// finds no dialog: sent messages are handled while it ends.
std::int32_t CXferProgressDlg::ResetXfer() {
    m_Port.ClearResponseSink();
    m_relay.Join([] { sys::PumpMessages(0); });
    // The flag keeps a port that Finish already closed from being closed twice.
    if (m_bPortOpen) {
        m_Port.Close();
        m_bPortOpen = false;
    }
    m_file.reset();
    HoldWaitCursor(false);
    return 0;
}

void CXferProgressDlg::HoldWaitCursor(bool bHold) {
    // A repeated request changes nothing, so Begin and End stay paired.
    if (bHold == m_bWaitCursor) {
        return;
    }
    m_bWaitCursor = bHold;
    if (bHold) {
        ui::BeginWaitCursor();
    } else {
        ui::EndWaitCursor();
    }
}
