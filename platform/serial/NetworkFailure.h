// What happened to the network line behind a COM port, for the error lines of the programs.
//
// The serial layer records the last failure of each port's network line (any thread); the
// programs ask for it where an open or a conversation failed. Lives for the process.
#pragma once

#include <string>
#include <string_view>

#include "platform/sys/Export.h"

namespace serial {

// "COM3: rfc2217://ts1:7001: connection refused". Empty when the port is not a network line;
// without a reason ("COM3: rfc2217://ts1:7001") when nothing happened to the line itself: a
// silent server, which only the conversation's time-outs notice, as for a silent card.
QUILAN_EXPORT std::string DescribeNetworkFailure(std::string_view comName);

// `message` followed, on a line of its own, by DescribeNetworkFailure's line: a message about a
// failed step on a port names the network line it failed on. `message` alone for a local port.
QUILAN_EXPORT std::string WithNetworkFailure(std::string message, std::string_view comName);

// Remembers `reason` ("connection refused", "connection lost" ...; empty: nothing) for the port.
void RecordNetworkFailure(std::string_view comName, std::string reason);

}  // namespace serial
