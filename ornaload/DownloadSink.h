// What the download engine asks of whoever drives it: the progress dialog, or the driver that
// programs use. The engine decides; the sink writes to the port, keeps the reply timer, shows
// progress and messages, and ends the download.
//
// Every call comes from the engine, on the thread that feeds it its inputs.
#pragma once

#include <cstdint>

class CDownloadSink {
  public:
    // Bytes for the adapter, written before the call returns.
    virtual void Write(const void* bytes, std::uint32_t count) = 0;
    // Stops the reply timer if it runs and starts it again with this period; it then ticks
    // (CDownloadEngine::OnReplyTimer) every period until restarted or stopped by Finish.
    virtual void StartReplyTimer(std::uint32_t ms) = 0;
    // The receiver asked for the first block: the transfer proper starts now.
    virtual void TransferStarted() = 0;
    // A block of the file went out: `bytesSent` of `fileLength` bytes so far.
    virtual void BlockSent(std::uint32_t bytesSent, std::uint32_t fileLength) = 0;
    // From now on a cancel counts no more: the file is sent, or the abort block is out.
    virtual void CancelClosed() = 0;
    // The whole file is sent and EOT goes out: nothing is left to estimate.
    virtual void FileSent() = 0;
    // A reply after EOT: the transfer is complete with `bytesSent` bytes.
    virtual void TransferComplete(std::uint32_t bytesSent) = 0;
    // Stops the timers and releases the hand-over of deliveries, the file and the port; with
    // `bProbe` it first checks that the adapter answers "AT". 0, or kCheckFailed (2000) when
    // it did not answer.
    virtual std::int32_t Finish(bool bProbe) = 0;
    // One of ornaload's messages, by its string number.
    virtual void Tell(std::uint32_t messageId) = 0;
    // The download is over with this exit code; no call follows.
    virtual void End(std::int32_t code) = 0;

  protected:
    ~CDownloadSink() = default;
};
