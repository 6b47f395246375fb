// A COM port served over the network, through gensio: RFC 2217 (telnet with the
// COM-PORT-OPTION, which carries the line settings and DTR) or raw TCP. It offers what Port
// offers for a local device, so that Port only dispatches to it.
//
// Threads: gensio runs single-threaded on the line's own service thread, which makes every
// gensio call; the owner's requests reach it as tasks through an eventfd. The owner thread calls
// Configure, SetDtr, Purge*, Write and destroys the line; one reader thread calls WaitForEvent,
// QueryStatus and Read; SetEventMask may be called from either. Received bytes wait in a buffer
// guarded by m_mutex. Every wait for the server ends at a deadline (scaled), so that a silent or
// vanished server never holds a caller longer than the system's own time-outs.
//
// Opening is exclusive within this machine: an flock on a lock file named after the URL, held
// for the line's life.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial/NetworkAddress.h"
#include "platform/serial/Port.h"

struct gensio;
struct gensio_os_funcs;
struct gensio_iod;
struct sergensio;

namespace serial {

class NetworkLine {
  public:
    // Takes the lock, resolves the host and connects. Null on failure, with `failure` saying why
    // ("connection refused" ...). A later loss of the connection is recorded for `comName`
    // (RecordNetworkFailure).
    static std::unique_ptr<NetworkLine> Connect(const NetworkAddress& address,
                                                std::string_view comName, std::string& failure);
    ~NetworkLine();  // closes the connection and releases the lock
    NetworkLine(const NetworkLine&) = delete;
    NetworkLine& operator=(const NetworkLine&) = delete;

    // Sent through the COM-PORT-OPTION; false only when the connection is gone. Raw TCP carries
    // no settings (Configure does nothing) and no modem lines (SetDtr is false).
    bool Configure(const LineSettings& settings);
    bool SetDtr(bool on);
    void PurgeReceived();
    void SetEventMask(bool receive);
    Event WaitForEvent();
    Status QueryStatus();
    int Read(void* buffer, std::size_t largest);
    WriteResult Write(const void* bytes, std::size_t length, std::uint32_t timeoutMs);

    // Why the connection ended ("connection lost"); empty while it holds.
    std::string LostReason();

  private:
    NetworkLine(NetworkAddress address, std::string_view comName);
    bool Start(const std::string& stack, std::string& failure);
    void Serve();
    // Service thread: starts one attempt to connect; its end goes to m_openError.
    void OpenConnection(const std::string& stack);
    // Runs `task` on the service thread.
    void Post(std::function<void()> task);
    static void OnTasks(gensio_iod* iod, void* self);
    static int OnEvent(gensio* io, void* self, int event, int err, unsigned char* buf,
                       std::size_t* buflen, const char* const* auxdata);
    // Service thread: hands queued bytes to gensio.
    void Flush();
    // Service thread, m_mutex held: the connection is gone.
    void LoseLocked(std::string reason);
    // Sends COM-PORT-OPTION requests in order, without waiting for the server's confirmations:
    // a port server need not confirm a setting its device cannot take (ser2net leaves DTR on a
    // pseudo-terminal unanswered), and gensio keeps an unanswered request for ever. A server that
    // does not act on them fails the conversation as a silent card does.
    void TellServer(std::vector<std::function<int(sergensio*)>> requests);

    NetworkAddress m_address;
    std::string m_comName;
    int m_lockFd = -1;
    gensio_os_funcs* m_os = nullptr;
    gensio* m_io = nullptr;  // service thread only, once started
    gensio_iod* m_taskIod = nullptr;
    int m_taskFd = -1;        // socket pair: readable while tasks are waiting ...
    int m_taskSignalFd = -1;  // ... written to by Post
    int m_dataFd = -1;        // eventfd: bytes arrived or the connection ended
    int m_wakeFd = -1;        // eventfd: the event mask changed
    std::thread m_service;

    std::mutex m_mutex;  // guards everything below
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    bool m_bStop = false;
    bool m_bOpen = false;    // the connection is up
    bool m_bClosed = false;  // gensio's close has completed
    int m_openError = -1;    // -1 while opening, then the gensio result
    std::string m_lost;      // why the connection ended; empty while it holds
    std::string m_received;
    std::string m_outgoing;  // bytes of the write in progress not yet taken by gensio

    std::atomic<bool> m_bReceiveMask{false};
    std::atomic<bool> m_bLostReported{false};
};

}  // namespace serial
