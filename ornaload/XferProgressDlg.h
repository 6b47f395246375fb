// The progress dialog of a download: it drives the download engine (CDownloadEngine) with the
// port's deliveries, its reply timer and the user's Cancel, and draws what the engine reports:
// the status and time lines, the progress bar and the animation. It ends by itself with the
// engine's exit code; the user can only cancel.
//
// Threads: every member runs on the dialog's (user-interface) thread. The relay thread hands
// each delivery to the dialog with a synchronous message, so exactly one delivery is handled
// at a time and the receive buffer needs no lock.
//
// Lifetime: built by CFileTransferIF::InitializeXfer; BeginXfer opens the file and the port,
// the dialog runs modally, Finish (when the download ends) or ResetXfer (teardown) releases the
// file, the port, the events and the relay thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/SerialPort.h"
#include "ornaload/DeliveryRelay.h"
#include "ornaload/DownloadEngine.h"
#include "ornaload/ProgressTexts.h"
#include "ornaload/RegularFile.h"
#include "ornaload/XmodemBlock.h"
#include "platform/ui/Dialog.h"

class CXferProgressDlg : public ui::Dialog, private CDownloadSink {
  public:
    // BeginXfer's failures.
    enum : std::int32_t {
        kPortFailed = 2000,
        kThreadFailed = 2001,  // the relay thread: not reported, the download times out
        kFileFailed = 2002,
        kEventFailed = 2003,
    };
    static constexpr std::int32_t kCheckFailed = CDownloadEngine::kCheckFailed;
    static constexpr std::uint32_t kDataArrived = ui::kUserMessage + 1;
    static constexpr std::uint32_t kFirstReplyMs = CDownloadEngine::kFirstReplyMs;
    static constexpr int kReplyTicksAllowed = CDownloadEngine::kReplyTicksAllowed;

    CXferProgressDlg();
    ~CXferProgressDlg() override;

    // Prepares a download of the file at `path` to the card on `port`: 0 or one of the codes.
    std::int32_t BeginXfer(const char* path, const char* port);
    // Releases whatever is still held; always 0.
    std::int32_t ResetXfer();

    // A download is never cut short by a terminal that goes away.
    bool RunsToItsEnd() const override { return true; }

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
    void OnOK() override;  // Enter: the engine alone ends the dialog
    void OnCancel() override;
    void OnTimer(std::uint32_t id) override;
    ui::MessageResult WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) override;

  private:
    enum Timer : std::uint32_t { kReplyTimer = 1, kAnimationTimer = 2, kEstimateTimer = 3 };

    void OnDataArrived();
    // The engine's outputs.
    void Write(const void* bytes, std::uint32_t count) override;
    void StartReplyTimer(std::uint32_t ms) override;
    void TransferStarted() override;
    void BlockSent(std::uint32_t bytesSent, std::uint32_t fileLength) override;
    void CancelClosed() override;
    void FileSent() override;
    void TransferComplete(std::uint32_t bytesSent) override;
    std::int32_t Finish(bool bProbe) override;
    void Tell(std::uint32_t messageId) override;
    void End(std::int32_t code) override;

    void StartTimer(Timer timer, std::uint32_t ms);
    void StopTimer(Timer timer);
    void UpdateEstimate();
    void StepAnimation();
    void HoldWaitCursor(bool bHold);

    std::optional<CDownloadEngine> m_engine;  // from BeginXfer on
    char m_szReceive[ornaload::xmodem::kCrcBlockSize] = {};
    ornaload::File m_file;
    std::string m_strPath;
    std::string m_strPort;
    CSerialPort m_Port;
    bool m_bPortOpen = false;
    ornaload::CDeliveryRelay m_relay;
    bool m_bTimers[4] = {};

    // Display.
    ornaload::CProgressTexts m_texts;
    bool m_bAnimate = false;
    int m_nAnimationIndex = 2;
    bool m_bWaitCursor = false;
};
