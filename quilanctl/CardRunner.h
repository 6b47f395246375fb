// Runs one command on several cards side by side: one thread and one operation per card, one
// display, one result per card. A card that fails never stops the others. While the run lasts,
// Ctrl-C and a termination request cancel every card's operation instead of ending the process,
// and the run returns only when every card's thread has ended (and released its port).
//
// Used by the main thread; the runner owns the operations, their threads and progress.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quilanctl/CardOperation.h"

namespace quilanctl {

// The exit status of a run the user interrupted, and the exit code of each card it stopped,
// as a shell reports a command that Ctrl-C ended.
inline constexpr int kInterrupted = 130;

struct CardResult {
    std::string port;
    CardEnd end;
};

class CCardRunner {
  public:
    using Factory = std::function<std::unique_ptr<CCardOperation>(const std::string& port)>;

    // `bDisplay`: show each card's progress on standard error while the run lasts.
    CCardRunner(std::vector<std::string> ports, Factory factory, bool bDisplay);

    // Runs every card to its end, results in the order of the ports.
    std::vector<CardResult> Run();
    bool Interrupted() const { return m_bInterrupted; }

  private:
    std::vector<std::string> m_Ports;
    Factory m_Factory;
    bool m_bDisplay;
    bool m_bInterrupted = false;
};

// Prints the results: as text, successes on standard output ("COMn: message") and failures
// on standard error ("quilanctl: COMn: message"), or as one JSON array on standard output.
// Gives the run's exit status: 0 when every card succeeded, kInterrupted after an interrupt,
// otherwise the highest exit code of the cards.
int PrintResults(const std::vector<CardResult>& results, bool bJson, bool bInterrupted);

}  // namespace quilanctl
