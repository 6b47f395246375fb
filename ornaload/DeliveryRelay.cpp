#include "ornaload/DeliveryRelay.h"

#include "platform/sys/Thread.h"

namespace ornaload {

namespace {

constexpr std::uint32_t kJoinPollMs = 10;

}  // namespace

CDeliveryRelay::~CDeliveryRelay() {
    Join([] {});
}

bool CDeliveryRelay::CreateEvents() {
    m_hDataReady = sys::CreateEvent();
    m_hDataTaken = sys::CreateEvent();
    m_nStatus = 0;
    return m_hDataReady != sys::kNoHandle && m_hDataTaken != sys::kNoHandle;
}

bool CDeliveryRelay::Start(std::function<void()> handOver) {
    m_bRun = 1;
    m_hThread = sys::CreateThread([this, handOver = std::move(handOver), ready = m_hDataReady,
                                   taken = m_hDataTaken] { Run(handOver, ready, taken); });
    return m_hThread != sys::kNoHandle;
}

void CDeliveryRelay::Run(std::function<void()> handOver, sys::Handle dataReady,
                         sys::Handle dataTaken) {
    while (m_bRun == 1) {
        if (sys::Wait(dataReady, sys::kInfinite) != sys::WaitResult::Signaled || m_nStatus != 0) {
            m_nStatus = kFailed;
        }
        if (m_bRun == 0) {
            break;
        }
        handOver();
        if (m_bRun == 0) {
            break;  // the download ended while the delivery was handled
        }
        sys::ResetEvent(dataReady);
        // Cleared while the reader still waits, so that a failure it reports next is never lost.
        m_nStatus = 0;
        sys::SetEvent(dataTaken);
    }
}

// Setting both events first lets a relay thread that waits leave and the port's reader go on.
void CDeliveryRelay::Stop() {
    m_bRun = 0;
    for (sys::Handle* event : {&m_hDataReady, &m_hDataTaken}) {
        if (*event != sys::kNoHandle) {
            sys::SetEvent(*event);
            sys::CloseHandle(*event);
            *event = sys::kNoHandle;
        }
    }
}

void CDeliveryRelay::Join(const std::function<void()>& pump) {
    Stop();
    if (m_hThread == sys::kNoHandle) {
        return;
    }
    while (sys::Wait(m_hThread, kJoinPollMs) == sys::WaitResult::Timeout) {
        pump();
    }
    sys::CloseHandle(m_hThread);
    m_hThread = sys::kNoHandle;
}

}  // namespace ornaload
