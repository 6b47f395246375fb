/*
 * In Run, CSignalWatch diverts SIGINT and SIGTERM to a descriptor, and one eventfd is shared by
 * every card's progress and thread. Run makes each operation through the factory, starts one
 * thread per card, and then, on the calling thread, polls the eventfd and the signal descriptor.
 * The first signal cancels every operation, and each pass shows the texts that changed. Once every
 * thread has counted itself ended, Run joins them and shows the final texts. PrintResults then
 * turns the results into text or JSON and picks the exit status.
 */
#include "quilanctl/CardRunner.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

#include "quilanctl/CardDisplay.h"

namespace quilanctl {

namespace {

// While it lives, Ctrl-C and a termination request are held back from every thread of the
// process (threads started meanwhile inherit the mask) and read from a descriptor instead.
class CSignalWatch {
  public:
    CSignalWatch() {
        sigemptyset(&m_Signals);
        sigaddset(&m_Signals, SIGINT);
        sigaddset(&m_Signals, SIGTERM);
        // Blocked before any card thread starts, so those threads inherit the mask and the signals
        // reach only the descriptor.
        pthread_sigmask(SIG_BLOCK, &m_Signals, &m_Previous);
        m_nDescriptor = signalfd(-1, &m_Signals, SFD_NONBLOCK | SFD_CLOEXEC);
        if (m_nDescriptor < 0) {
            // Without the descriptor the signals keep their usual effect.
            pthread_sigmask(SIG_SETMASK, &m_Previous, nullptr);
        }
    }
    ~CSignalWatch() {
        // Signals that came after the first are consumed here rather than ending the process
        // once they are let through again.
        if (m_nDescriptor < 0) {
            return;
        }
        signalfd_siginfo info;
        while (read(m_nDescriptor, &info, sizeof info) == sizeof info) {
        }
        close(m_nDescriptor);
        // The old mask comes back only after the pending signals have been drained.
        pthread_sigmask(SIG_SETMASK, &m_Previous, nullptr);
    }
    CSignalWatch(const CSignalWatch&) = delete;
    CSignalWatch& operator=(const CSignalWatch&) = delete;

    int Descriptor() const { return m_nDescriptor; }
    // True when a signal came since the last call.
    bool Take() {
        signalfd_siginfo info;
        bool bCame = false;
        // The descriptor is non-blocking, so the loop ends once nothing is left to read.
        while (read(m_nDescriptor, &info, sizeof info) == sizeof info) {
            bCame = true;
        }
        return bCame;
    }

  private:
    sigset_t m_Signals;
    sigset_t m_Previous;
    int m_nDescriptor = -1;
};

// The message without the port's name in front of it.
std::string WithoutPort(const std::string& port, const std::string& message) {
    std::string prefix = port + ": ";
    // With port "COM3", "COM3: no such port" becomes "no such port"; a message without the prefix
    // is kept whole.
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

}  // namespace

CCardRunner::CCardRunner(std::vector<std::string> ports, Factory factory, bool bDisplay)
    : m_Ports(std::move(ports)), m_Factory(std::move(factory)), m_bDisplay(bDisplay) {}

std::vector<CardResult> CCardRunner::Run() {
    CSignalWatch signals;
    // If eventfd fails, wake is -1: poll ignores it, the writes and reads fail quietly, and the
    // loop looks again every 100 ms.
    int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::size_t count = m_Ports.size();
    std::vector<std::unique_ptr<CCardOperation>> operations;
    std::vector<std::unique_ptr<CCardProgress>> progress;
    // Sized before any thread starts, so each thread writes only its own element and nothing
    // reallocates.
    std::vector<CardResult> results(count);
    for (std::size_t card = 0; card < count; ++card) {
        operations.push_back(m_Factory(m_Ports[card]));
        progress.push_back(std::make_unique<CCardProgress>(wake));
        results[card].port = m_Ports[card];
    }
    // Atomic because the card threads increment it while the loop reads it.
    std::atomic<std::size_t> ended = 0;
    std::vector<std::thread> threads;
    for (std::size_t card = 0; card < count; ++card) {
        // Captures by reference are sound because every thread is joined before Run returns.
        threads.emplace_back([&, card] {
            results[card].end = operations[card]->Run(*progress[card]);
            const CardEnd& end = results[card].end;
            // The end text may equal the last progress text, and then Set writes no wake-up.
            progress[card]->Set((end.code == kSuccess ? "done: " : "failed: ") +
                                WithoutPort(m_Ports[card], end.message));
            ++ended;
            std::uint64_t one = 1;
            // This wake comes after the count is raised, so the loop always sees the last card's
            // end.
            [[maybe_unused]] ssize_t written = write(wake, &one, sizeof one);
        });
    }
    // Made after the threads start; texts set meanwhile are still marked changed and appear on the
    // first pass.
    CCardDisplay display(m_Ports, isatty(STDERR_FILENO) == 1);
    // Each pass shows what changed; the pass after the threads have ended shows their ends.
    auto show = [&] {
        for (std::size_t card = 0; card < count; ++card) {
            bool bChanged = false;
            std::string text = progress[card]->Take(bChanged);
            if (bChanged && m_bDisplay) {
                display.Show(card, text);
            }
        }
        if (m_bDisplay) {
            display.Flush();
        }
    };
    while (ended < count) {
        pollfd watched[2] = {{wake, POLLIN, 0}, {signals.Descriptor(), POLLIN, 0}};
        // Without the wake-up descriptor the loop looks again every 100 ms.
        poll(watched, signals.Descriptor() >= 0 ? 2 : 1, wake >= 0 ? -1 : 100);
        std::uint64_t wakes;
        // Reading resets the eventfd's counter, so the next poll waits for a new write.
        [[maybe_unused]] ssize_t got = read(wake, &wakes, sizeof wakes);
        // Only the first signal cancels, so each operation's Cancel is called at most once; later
        // signals are only drained.
        if (signals.Descriptor() >= 0 && signals.Take() && !m_bInterrupted) {
            m_bInterrupted = true;
            for (auto& operation : operations) {
                operation->Cancel();
            }
        }
        show();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // After the join, this pass shows any end text set after the loop's last pass.
    show();
    close(wake);
    return results;
}

int PrintResults(const std::vector<CardResult>& results, bool bJson, bool bInterrupted) {
    int status = kSuccess;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CardResult& result : results) {
        const CardEnd& end = result.end;
        // The highest code wins, e.g. codes 0, 3 and 1 give 3.
        status = std::max(status, end.code);
        std::string message = WithoutPort(result.port, end.message);
        if (bJson) {
            nlohmann::ordered_json card = {{"Port", result.port},
                                           {"Ok", end.code == kSuccess},
                                           {"Exit", end.code},
                                           {"Message", message}};
            // update overwrites same-named keys, so details can replace one of the four members
            // above.
            card.update(end.details);
            list.push_back(card);
            continue;
        }
        std::ostream& out = end.code == kSuccess ? std::cout : std::cerr;
        out << (end.code == kSuccess ? "" : "quilanctl: ") << result.port << ": " << message
            << "\n";
        for (const std::string& line : end.lines) {
            out << result.port << ": " << line << "\n";
        }
    }
    if (bJson) {
        std::cout << list.dump(4) << "\n";
    }
    std::cout.flush();
    std::cerr.flush();
    // An interrupt overrides every card's code.
    return bInterrupted ? kInterrupted : status;
}

}  // namespace quilanctl
