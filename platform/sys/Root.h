// The system root and the COM port map.
//
// $QUILAN_ROOT (default /etc/quilan) holds everything one installation shares: the port map,
// the registry file, the card list. Two roots never share anything.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/Export.h"

namespace sys {

QUILAN_EXPORT std::filesystem::path Root();

// The device behind "COM1" ... "COM10" (any letter case). When <root>/ports/ exists only its
// entries exist; otherwise COMn is /dev/ttyS<n-1>. Nothing for other names, absent entries and
// network lines.
QUILAN_EXPORT std::optional<std::filesystem::path> ComPortDevice(std::string_view name);

// The network line behind "COM1" ... "COM10": a map entry that is a symbolic link whose target
// text is a URL ("rfc2217://HOST:PORT" or "tcp://HOST:PORT"), which no file system path starts
// with. Nothing when the entry is absent or names a device.
QUILAN_EXPORT std::optional<std::string> ComPortNetworkLine(std::string_view name);

// Whether `target` has the form of a network line's URL scheme ("rfc2217://", "tcp://").
QUILAN_EXPORT bool IsNetworkLineUrl(std::string_view target);

}  // namespace sys
