/*
 * Keeps, for the life of the process, the last network failure reason recorded for each COM port.
 * A mutex lets any thread record or read one. The reason becomes an error line only for ports that
 * sys::ComPortNetworkLine maps to a URL.
 */
#include "platform/serial/NetworkFailure.h"

#include <cctype>
#include <map>
#include <mutex>
#include <optional>

#include "platform/sys/Root.h"

namespace serial {

namespace {

std::mutex g_mutex;
std::map<std::string, std::string> g_reasons;  // by upper-case port name

// Upper-casing makes "com3" and "COM3" one entry, and gives the port name used in the line.
std::string Key(std::string_view comName) {
    std::string key(comName);
    for (char& c : key) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

}  // namespace

void RecordNetworkFailure(std::string_view comName, std::string reason) {
    std::lock_guard lock(g_mutex);
    g_reasons[Key(comName)] = std::move(reason);
}

std::string DescribeNetworkFailure(std::string_view comName) {
    std::optional<std::string> url = sys::ComPortNetworkLine(comName);
    if (!url) {
        return {};
    }
    std::string reason;
    {
        std::lock_guard lock(g_mutex);
        if (auto found = g_reasons.find(Key(comName)); found != g_reasons.end()) {
            reason = found->second;
        }
    }
    return Key(comName) + ": " + *url + (reason.empty() ? "" : ": " + reason);
}

std::string WithNetworkFailure(std::string message, std::string_view comName) {
    if (std::string line = DescribeNetworkFailure(comName); !line.empty()) {
        message += "\n\n" + line;
    }
    return message;
}

}  // namespace serial
