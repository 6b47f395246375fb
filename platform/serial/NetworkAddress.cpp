#include "platform/serial/NetworkAddress.h"

#include <algorithm>
#include <cctype>

namespace serial {

namespace {

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool IsIpv6Character(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        return std::nullopt;
    }
    unsigned long value = std::stoul(std::string(text));
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string NetworkAddress::GensioStack() const {
    bool ipv6 = host.find(':') != std::string::npos;
    return std::string(rfc2217 ? "telnet(rfc2217),tcp," : "tcp,") + (ipv6 ? "ipv6," : "") + host +
           "," + std::to_string(port);
}

std::string NetworkAddress::Url() const {
    bool ipv6 = host.find(':') != std::string::npos;
    return std::string(rfc2217 ? "rfc2217://" : "tcp://") + (ipv6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port);
}

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view url) {
    NetworkAddress address;
    if (url.starts_with("rfc2217://")) {
        address.rfc2217 = true;
        url.remove_prefix(10);
    } else if (url.starts_with("tcp://")) {
        url.remove_prefix(6);
    } else {
        return std::nullopt;
    }
    std::string_view host;
    std::string_view rest;
    if (url.starts_with("[")) {
        std::size_t close = url.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = url.substr(1, close - 1);
        rest = url.substr(close + 1);
        // Bracketed text must contain a colon: "[::1]:7001" gives host ::1, while "[ts1]:7001"
        // fails.
        if (host.find(':') == std::string_view::npos ||
            !std::all_of(host.begin(), host.end(), IsIpv6Character)) {
            return std::nullopt;
        }
    } else {
        // The first colon ends the host, so an unbracketed IPv6 address leaves an empty host and
        // fails.
        std::size_t colon = url.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        host = url.substr(0, colon);
        rest = url.substr(colon);
        if (!std::all_of(host.begin(), host.end(), IsNameCharacter) || host.starts_with("-")) {
            return std::nullopt;
        }
    }
    // After brackets the port's colon must follow at once, which rejects "[::1]7001".
    if (host.empty() || !rest.starts_with(":")) {
        return std::nullopt;
    }
    std::optional<std::uint16_t> port = ParsePort(rest.substr(1));
    if (!port) {
        return std::nullopt;
    }
    address.host = std::string(host);
    address.port = *port;
    return address;
}

}  // namespace serial
