// Another real process using the card list: bin/ornaslot_peer run with one command, its
// standard input and output connected to the test by pipes. It inherits the test's QUILAN_ROOT.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// One that does not end within two seconds of its input's end is killed, so that it leaves the
// list as a normal exit does when it can.
class CPeer : public testsupport::CChildProcess {
  public:
    explicit CPeer(std::vector<std::string> arguments)
        : CChildProcess(WithProgram(std::move(arguments)), {}) {}

  private:
    static std::vector<std::string> WithProgram(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ORNASLOT_PEER);
        return arguments;
    }
};
