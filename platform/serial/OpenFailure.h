// Why a COM port cannot be opened, told in one line for the user.
//
// Called after an open failed; looks at the port map, the device and the processes anew. Any
// thread may call it.
#pragma once

#include <string>
#include <string_view>

#include "platform/sys/Export.h"

namespace serial {

// "COM3: /dev/ttyUSB0: permission denied (the device belongs to group dialout; add the user to
// that group)", "COM3: /dev/ttyUSB0 is in use by ModemManager (pid 812)" (the holder is named
// where Linux lets the caller see it), "COM3: no such port" and the like; for a network line
// what its server did ("COM3: rfc2217://ts1:7001: connection refused").
QUILAN_EXPORT std::string DescribeOpenFailure(std::string_view comName);

}  // namespace serial
