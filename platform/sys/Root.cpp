/*
 * Finds the system root and maps the names COM1 to COM10 to a serial device or a network line: a
 * <root>/ports entry decides when that directory exists, and a symbolic link whose target text is
 * a URL marks a network line.
 */
#include "platform/sys/Root.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace sys {

std::filesystem::path Root() {
    const char* root = std::getenv("QUILAN_ROOT");
    // An empty QUILAN_ROOT counts as unset.
    return (root && *root) ? std::filesystem::path(root) : std::filesystem::path("/etc/quilan");
}

namespace {

// 1 to 10 for "COM1" ... "COM10" in any letter case, else 0.
int ComNumber(std::string_view name) {
    if (name.size() < 4 || name.size() > 5) {
        return 0;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) {
            return 0;
        }
    }
    int number = 0;
    for (char c : name.substr(3)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return 0;
        }
        number = number * 10 + (c - '0');
    }
    // "COM01" reaches 1 but is refused for its leading zero; "COM0" and "COM11" fall outside 1 to
    // 10.
    bool leadingZero = name[3] == '0';
    return (!leadingZero && number >= 1 && number <= 10) ? number : 0;
}

// The map entry's link text when it is a network line.
std::optional<std::string> NetworkTarget(const std::filesystem::path& entry) {
    std::error_code error;
    // Fails for an absent entry or one that is not a link, giving nothing.
    std::filesystem::path target = std::filesystem::read_symlink(entry, error);
    if (error || !IsNetworkLineUrl(target.native())) {
        return std::nullopt;
    }
    return target.native();
}

}  // namespace

bool IsNetworkLineUrl(std::string_view target) {
    return target.starts_with("rfc2217://") || target.starts_with("tcp://");
}

std::optional<std::filesystem::path> ComPortDevice(std::string_view name) {
    int number = ComNumber(name);
    if (number == 0) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::path ports = Root() / "ports";
    if (std::filesystem::is_directory(ports, error)) {
        std::filesystem::path entry = ports / ("COM" + std::to_string(number));
        // symlink_status lets a dangling link count as present; only network lines are turned
        // away.
        if (!std::filesystem::exists(std::filesystem::symlink_status(entry, error)) ||
            NetworkTarget(entry)) {
            return std::nullopt;
        }
        return entry;
    }
    // Without the map, COM3 becomes /dev/ttyS2.
    return std::filesystem::path("/dev/ttyS" + std::to_string(number - 1));
}

std::optional<std::string> ComPortNetworkLine(std::string_view name) {
    int number = ComNumber(name);
    if (number == 0) {
        return std::nullopt;
    }
    // A missing map directory leaves the entry absent, so this gives nothing.
    return NetworkTarget(Root() / "ports" / ("COM" + std::to_string(number)));
}

}  // namespace sys
