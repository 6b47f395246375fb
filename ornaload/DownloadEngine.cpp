#include "ornaload/DownloadEngine.h"

#include <algorithm>

#include "ornaload/LoaderPrompt.h"
#include "ornaload/Resources.h"

namespace {

namespace xmodem = ornaload::xmodem;

constexpr char kLoaderCommand[] = "AT$Z\r";
constexpr char kLoadCommand[] = "$Load\r";
constexpr char kPromptRequest[] = "\r";

}  // namespace

CDownloadEngine::CDownloadEngine(CDownloadSink& sink, std::FILE* file, std::uint32_t fileLength)
    : m_sink(sink), m_pFile(file), m_nFileLength(fileLength) {}

void CDownloadEngine::Start() {
    m_sink.StartReplyTimer(kFirstReplyMs);
    m_sink.Write(kLoaderCommand, sizeof kLoaderCommand - 1);
}

void CDownloadEngine::OnDelivery(const char* text) {
    for (const char* at = text; *at != '\0' && m_nState != ENDED; ++at) {
        if (!OnByte(static_cast<unsigned char>(*at), text)) {
            return;
        }
    }
}

// A failed delivery holds no new bytes. A block's answer is recovered by the reply timer's
// repeat; a prompt it may have held, by asking the loader for it again with an empty line
// (which a modem not yet in its loader ignores).
void CDownloadEngine::OnFailedDelivery() {
    if (m_nState == WAIT_PROMPT || m_nState == WAIT_FINAL_PROMPT) {
        m_sink.Write(kPromptRequest, sizeof kPromptRequest - 1);
    }
}

bool CDownloadEngine::OnByte(unsigned char byte, const char* delivery) {
    if (byte == xmodem::CAN) {
        OnAdapterCancelled();
        return false;
    }
    switch (m_nState) {
        case WAIT_PROMPT:
            if (ornaload::IsLoaderPromptSeen(delivery, m_bPromptHalf)) {
                m_sink.Write(kLoadCommand, sizeof kLoadCommand - 1);
                m_nState = WAIT_START;
            }
            return false;
        case WAIT_START:
            if (byte == xmodem::NAK || byte == xmodem::CRC_REQUEST) {
                m_bCrcMode = byte == xmodem::CRC_REQUEST;
                m_sink.TransferStarted();
                m_nState = SENDING;
                SendNextBlock();
                RestartReplyTimer();
            }
            return true;
        case SENDING:
            if (byte == xmodem::ACK) {
                ++m_nBlockNumber;  // 8 bits: after 255 comes 0
                SendNextBlock();
                RestartReplyTimer();
            } else if (byte == xmodem::NAK) {
                WriteBlock();
                RestartReplyTimer();
            }
            return true;
        case ENDING:
            m_sink.TransferComplete(m_nBytesSent);
            if (byte == xmodem::ACK) {
                m_nState = WAIT_FINAL_PROMPT;
            } else if (byte == xmodem::NAK) {
                WriteByte(xmodem::EOT);
                RestartReplyTimer();
            }
            return true;
        case ABORTING:
            if (byte == xmodem::ACK) {
                WriteByte(xmodem::EOT);
                m_nState = WAIT_FINAL_PROMPT;
                RestartReplyTimer();
            } else if (byte == xmodem::NAK) {
                SendAbortBlock();
                RestartReplyTimer();
            }
            return true;
        case WAIT_FINAL_PROMPT:
            if (ornaload::IsLoaderPromptSeen(delivery, m_bPromptHalf)) {
                OnFinalPrompt();
            }
            return false;
        case ENDED:
            return false;
    }
    return false;
}

void CDownloadEngine::OnAdapterCancelled() {
    WriteByte(xmodem::EOT);
    std::int32_t check = Finish(true);
    TellReadFailure();
    if (check != 0) {
        m_sink.Tell(ornaload::kIdsFinishFailed);
    }
    m_sink.Tell(ornaload::kIdsAdapterError);
    m_sink.End(kAdapterCancelled);
}

void CDownloadEngine::OnFinalPrompt() {
    std::int32_t check = Finish(true);
    TellReadFailure();
    if (check != 0) {
        m_sink.Tell(ornaload::kIdsFinishFailed);
        m_sink.End(kCancelled);
    } else if (m_bCancelled || m_bReadFailed) {
        m_bCancelled = false;
        m_sink.End(kCancelled);
    } else {
        m_sink.End(kDone);
    }
}

void CDownloadEngine::OnReplyTimeout() {
    WriteByte(xmodem::EOT);
    Finish(false);
    TellReadFailure();
    m_sink.Tell(ornaload::kIdsTimeout);
    m_sink.End(kTimedOut);
}

void CDownloadEngine::OnReplyTimer() {
    if (m_nState == ENDED) {
        return;
    }
    ++m_nReplyTicks;
    if (m_nState == WAIT_START || m_nReplyTicks >= kReplyTicksAllowed) {
        OnReplyTimeout();
    } else {
        WriteBlock();
    }
}

void CDownloadEngine::Cancel() {
    if (m_nState == WAIT_PROMPT) {
        if (Finish(true) != 0) {
            m_sink.Tell(ornaload::kIdsFinishFailed);
        }
        m_sink.End(kCancelled);
        return;
    }
    if (!IsCancellable()) {
        return;
    }
    m_bCancelled = true;
    SendAbortBlock();
    m_sink.CancelClosed();
}

void CDownloadEngine::SendNextBlock() {
    unsigned char* data = m_block.data() + xmodem::kDataOffset;
    std::uint32_t left = m_nFileLength - m_nBytesSent;
    if (left == 0) {
        m_sink.CancelClosed();
        WriteByte(xmodem::EOT);
        m_nState = ENDING;
        m_sink.FileSent();
        RestartReplyTimer();
        return;
    }
    std::size_t want = std::min<std::size_t>(left, xmodem::kDataSize);
    std::size_t got = m_pFile ? std::fread(data, 1, want, m_pFile) : 0;
    if (got < want) {
        // The file cannot give what it held when it was opened: the image would be short.
        m_bReadFailed = true;
        SendAbortBlock();
        m_sink.CancelClosed();
        return;
    }
    if (got < xmodem::kDataSize) {
        data[got] = xmodem::PAD;  // the rest keeps what the buffer held
    }
    m_nBytesSent += static_cast<std::uint32_t>(got);
    ++m_nBlocksSent;
    xmodem::SealBlock(m_block, m_nBlockNumber, m_bCrcMode);
    WriteBlock();
    m_sink.BlockSent(m_nBytesSent, m_nFileLength);
}

// The abort block carries the number of the block still outstanding (after a read failure,
// of the one that could not be read), so that the loader never takes the image as whole.
void CDownloadEngine::SendAbortBlock() {
    xmodem::FillAbortData(m_block);
    xmodem::SealBlock(m_block, m_nBlockNumber, m_bCrcMode);
    WriteBlock();
    m_nState = ABORTING;
}

void CDownloadEngine::RestartReplyTimer() {
    m_nReplyTicks = 0;
    m_sink.StartReplyTimer(kReplyMs);
}

// The block buffer as it stands. Before the first block it holds none: the adapter is then
// restarting into its loader and gets nothing.
void CDownloadEngine::WriteBlock() {
    if (m_block[0] != xmodem::SOH) {
        return;
    }
    m_sink.Write(m_block.data(), m_bCrcMode ? xmodem::kCrcBlockSize : xmodem::kChecksumBlockSize);
}

void CDownloadEngine::WriteByte(unsigned char byte) {
    m_sink.Write(&byte, 1);
}

std::int32_t CDownloadEngine::Finish(bool bProbe) {
    m_nState = ENDED;
    return m_sink.Finish(bProbe);
}

// A transfer that ended because the file could not be read says so before anything else.
void CDownloadEngine::TellReadFailure() {
    if (m_bReadFailed) {
        m_sink.Tell(ornaload::kIdsOpenFailed);
    }
}
