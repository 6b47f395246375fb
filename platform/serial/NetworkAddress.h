// The address of a COM port served over the network, as the port map names it:
// "rfc2217://HOST:PORT" (telnet with the COM-PORT-OPTION) or "tcp://HOST:PORT" (raw bytes),
// an IPv6 host in brackets ("rfc2217://[::1]:7001"). A plain value; parsing is pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sys/Export.h"

namespace serial {

struct QUILAN_EXPORT NetworkAddress {
    bool rfc2217 = false;  // false: raw TCP
    std::string host;      // a name, an IPv4 address, or an IPv6 address without brackets
    std::uint16_t port = 0;

    // The gensio stack that reaches the line, e.g. "telnet(rfc2217),tcp,ts1,7001".
    std::string GensioStack() const;
    // The URL in its canonical form, also the key of the line's lock.
    std::string Url() const;
};

// Nothing for any other form: another scheme, a missing or zero port, a host with characters
// that a name or an address does not have (which also keeps it from changing the gensio stack).
QUILAN_EXPORT std::optional<NetworkAddress> ParseNetworkAddress(std::string_view url);

}  // namespace serial
