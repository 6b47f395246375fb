/*
 * Runs command-and-reply exchanges over a CSerialPort. Open registers m_szReply, m_nReplyStatus
 * and m_hReplyEvent as the port's sink in final-result mode, Send writes a command, and
 * WaitForReply waits for the reader thread to deliver the reply.
 */
#include "link/TASession.h"

#include <cstring>

#include "platform/sys/Handle.h"

CTASession::CTASession() = default;

CTASession::~CTASession() {
    Close();
}

std::int32_t CTASession::Open(const char* portName) {
    m_strPort = portName ? portName : "";
    m_hReplyEvent = sys::CreateEvent();
    if (m_hReplyEvent == sys::kNoHandle) {
        return kEventFailure;
    }
    m_Port.SetResponseSink(m_szReply, kReplyCapacity, m_hReplyEvent, &m_nReplyStatus,
                           CSerialPort::DELIVER_ON_FINAL_RESULT, sys::kNoHandle);
    return m_Port.Open(portName);
}

std::int32_t CTASession::Close() {
    // The sink is withdrawn first, and the event is closed only after Close has joined the reader,
    // so the reader never signals a closed handle.
    m_Port.ClearResponseSink();
    m_Port.Close();
    if (m_hReplyEvent != sys::kNoHandle) {
        sys::CloseHandle(m_hReplyEvent);
        m_hReplyEvent = sys::kNoHandle;
    }
    return 0;
}

std::int32_t CTASession::Send(const char* command) {
    if (!command) {
        return CSerialPort::kWriteRefused;
    }
    return m_Port.Write(command, static_cast<std::uint32_t>(std::strlen(command)));
}

std::int32_t CTASession::WaitForReply() {
    // Cleared before waiting so that only a failure reported during this wait is returned; the
    // event is reset afterwards so that the next wait does not see this signal.
    m_nReplyStatus = 0;
    bool signaled = sys::Wait(m_hReplyEvent, kReplyWaitMs) == sys::WaitResult::Signaled;
    sys::ResetEvent(m_hReplyEvent);
    if (!signaled) {
        return kNoReply;
    }
    return m_nReplyStatus;
}

const char* CTASession::ReplyFromFirstLineFeed() const {
    return std::strchr(m_szReply, '\n');
}
