// The download engine: it restarts the adapter into its loader, sends a file as XMODEM blocks
// (checksum or CRC-16, as the loader asks), ends with EOT, waits for the loader's prompt again
// and has the adapter's "AT" answer checked. It has no window, thread or port of its own: its
// inputs are the deliveries of received bytes, the reply timer's ticks, the user's cancel and
// the file; its outputs go to a CDownloadSink.
//
// Threads: one thread feeds every input and receives every output. An input that arrives
// once the engine is ending (a message box's nested loop may deliver a timer tick) is ignored.
//
// Lifetime: one download from Start to the sink's End. The file and the sink belong to the
// driver and outlive the engine's use of them; the file is read only until the end.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ornaload/DownloadSink.h"
#include "ornaload/XmodemBlock.h"

class CDownloadEngine {
  public:
    // Exit codes.
    enum : std::int32_t { kDone = 0, kAdapterCancelled = -2, kTimedOut = -3, kCancelled = -7 };
    // The sink's Finish: the adapter did not answer "AT" at the end.
    static constexpr std::int32_t kCheckFailed = 2000;
    enum State : int {
        WAIT_PROMPT = 0,  // the loader prompt after "AT$Z\r"
        WAIT_START = 1,   // NAK or "C" after "$Load\r"
        SENDING = 2,      // ACK or NAK for the block just sent
        ENDING = 3,       // ACK for EOT
        ABORTING = 4,     // ACK or NAK for the abort block
        WAIT_FINAL_PROMPT = 5,
        ENDED = 6,  // the sink was told to finish: nothing more is taken
    };
    // The reply timer: its first period (the restart into the loader is slow), its period once
    // a step succeeded, and the ticks without an answer that end the download.
    static constexpr std::uint32_t kFirstReplyMs = 30000;
    static constexpr std::uint32_t kReplyMs = 20000;
    static constexpr int kReplyTicksAllowed = 3;

    // `file` is open for reading at its start and holds `fileLength` bytes, as measured on the
    // opened file; the engine sends exactly those. A file that cannot give them all (a read
    // error, or a file cut short meanwhile) ends the transfer as a cancel does, so that the
    // adapter never keeps a short image.
    CDownloadEngine(CDownloadSink& sink, std::FILE* file, std::uint32_t fileLength);

    // Restarts the adapter into its loader and starts the reply timer.
    void Start();
    // Received bytes, zero-terminated as the port delivers them.
    void OnDelivery(const char* text);
    // A delivery the port reported as failed: it holds no bytes to take.
    void OnFailedDelivery();
    void OnReplyTimer();
    // The user's cancel; it counts only until the file is sent or an abort block is out.
    void Cancel();

    State GetState() const { return m_nState; }
    bool IsCancellable() const { return m_nState <= SENDING; }
    std::uint32_t BytesSent() const { return m_nBytesSent; }
    std::uint32_t FileLength() const { return m_nFileLength; }
    // True once the file could not be read to its length.
    bool ReadFailed() const { return m_bReadFailed; }

  private:
    // Acts on one received byte; false when the rest of the delivery is to be ignored.
    bool OnByte(unsigned char byte, const char* delivery);
    void OnAdapterCancelled();
    void OnFinalPrompt();
    void OnReplyTimeout();
    void SendNextBlock();
    void SendAbortBlock();
    void RestartReplyTimer();
    void WriteBlock();
    void WriteByte(unsigned char byte);
    // The first steps of every ending: no input is taken any more, then the sink finishes.
    std::int32_t Finish(bool bProbe);
    void TellReadFailure();

    CDownloadSink& m_sink;
    std::FILE* m_pFile;
    State m_nState = WAIT_PROMPT;
    bool m_bCrcMode = false;
    std::uint8_t m_nBlockNumber = 1;
    std::uint32_t m_nBytesSent = 0;
    std::uint32_t m_nBlocksSent = 0;
    std::uint32_t m_nFileLength;
    int m_nReplyTicks = 0;
    bool m_bPromptHalf = false;
    bool m_bCancelled = false;
    bool m_bReadFailed = false;
    ornaload::xmodem::Block m_block{};
};
