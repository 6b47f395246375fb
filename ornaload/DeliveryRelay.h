// The hand-over of received bytes from a port's reader to the thread that runs a download, one
// delivery at a time: the reader fills the receive buffer, sets the data-ready event and waits;
// the relay thread hands the delivery over (the hand-over returns once it was handled), then
// takes the event back and lets the reader go on with the data-taken event. The receive buffer
// therefore needs no lock.
//
// Owned by the download's driver; created, started, stopped and joined on its thread. The
// status word is written by the port's reader and the relay thread, and read by the driver
// during a hand-over.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/sys/Handle.h"

namespace ornaload {

class CDeliveryRelay {
  public:
    // The status of a delivery that failed (the port reported an error, or the wait failed).
    static constexpr std::int32_t kFailed = 2000;

    CDeliveryRelay() = default;
    ~CDeliveryRelay();
    CDeliveryRelay(const CDeliveryRelay&) = delete;
    CDeliveryRelay& operator=(const CDeliveryRelay&) = delete;

    // The data-ready and data-taken events (manual reset, clear); false when one fails.
    bool CreateEvents();
    sys::Handle DataReady() const { return m_hDataReady; }
    sys::Handle DataTaken() const { return m_hDataTaken; }
    // 0 for a good delivery; the port's sink writes its failures here.
    std::atomic<std::int32_t>& Status() { return m_nStatus; }

    // Starts the relay thread; `handOver` runs on it for each delivery. False when the thread
    // cannot be started.
    bool Start(std::function<void()> handOver);
    // True from Start until Stop.
    bool IsRunning() const { return m_bRun == 1; }
    // Ends the hand-over: a relay thread that waits leaves, one in a hand-over leaves when it
    // returns, and the port's reader goes on. The events are closed.
    void Stop();
    // Stops, then waits for the relay thread to end, calling `pump` meanwhile (it may be in a
    // hand-over that needs the driver's thread).
    void Join(const std::function<void()>& pump);

  private:
    void Run(std::function<void()> handOver, sys::Handle dataReady, sys::Handle dataTaken);

    sys::Handle m_hDataReady = sys::kNoHandle;
    sys::Handle m_hDataTaken = sys::kNoHandle;
    sys::Handle m_hThread = sys::kNoHandle;
    std::atomic<std::int32_t> m_bRun{0};
    std::atomic<std::int32_t> m_nStatus{0};
};

}  // namespace ornaload
