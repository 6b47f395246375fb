/*
 * Keeps the COM port map under <root>/ports. List reads the entries, or the default devices when
 * the folder is absent. Set checks the name and the target, resolves a device to a stable name,
 * makes sure the folder exists, then replaces the link. Remove makes sure the folder exists, then
 * deletes the link. EnsureFolder must run before any change, because once the folder exists, List
 * shows only its entries.
 */
#include "quilanctl/PortMap.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/serial/NetworkAddress.h"
#include "platform/sys/Root.h"

namespace quilanctl {

namespace fs = std::filesystem;

namespace {

// Ports are numbered 1 to 10, COM1 to COM10.
constexpr int kPortCount = 10;

std::string PortName(int number) {
    return "COM" + std::to_string(number);
}

fs::path DefaultDevice(int number) {
    // The kernel counts from 0: COM1 is /dev/ttyS0 and COM10 is /dev/ttyS9.
    return "/dev/ttyS" + std::to_string(number - 1);
}

// Opening without waiting for a carrier is how serial tools look at a line.
Outcome CheckTerminal(const fs::path& device) {
    // Existence is checked first, so a missing device gets its own message rather than an open
    // error.
    std::error_code error;
    if (!fs::exists(device, error)) {
        return Failure{kFileError, device.string() + ": no such device"};
    }
    // O_NOCTTY keeps the line from becoming this process's controlling terminal. The descriptor is
    // used only for isatty and is closed at once.
    int descriptor = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return Failure{kFileError, device.string() + ": " + std::strerror(errno)};
    }
    bool bTerminal = isatty(descriptor) == 1;
    close(descriptor);
    if (!bTerminal) {
        return Failure{kFileError, device.string() + ": not a terminal"};
    }
    return std::nullopt;
}

Failure FileFailure(const fs::path& path, const std::error_code& error) {
    return {kFileError, path.string() + ": " + error.message()};
}

}  // namespace

CPortMap::CPortMap(fs::path root, std::vector<fs::path> stableFolders)
    : m_root(std::move(root)), m_stableFolders(std::move(stableFolders)) {}

std::optional<std::string> CPortMap::CanonicalName(const std::string& name) {
    // For example, "com3" gives "COM3", while "COM11" or "COM03" gives nothing.
    for (int number = 1; number <= kPortCount; ++number) {
        std::string port = PortName(number);
        if (strcasecmp(name.c_str(), port.c_str()) == 0) {
            return port;
        }
    }
    return std::nullopt;
}

std::vector<CPortMap::Entry> CPortMap::List() const {
    std::vector<Entry> entries;
    std::error_code error;
    // An error here counts as no folder, so every port gets its default device, even one that does
    // not exist.
    bool bMapped = fs::is_directory(Ports(), error);
    for (int number = 1; number <= kPortCount; ++number) {
        Entry entry{PortName(number), std::nullopt};
        if (!bMapped) {
            entry.device = DefaultDevice(number);
        } else if (fs::path link = Ports() / entry.name; fs::is_symlink(link, error)) {
            entry.device = fs::read_symlink(link, error);
        } else if (fs::exists(link, error)) {
            // An entry that is not a link gives its own path; a name with no entry gives no
            // device.
            entry.device = link;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

fs::path CPortMap::StableName(const fs::path& device) const {
    std::error_code error;
    // A device that cannot be resolved is linked as it was given.
    fs::path real = fs::canonical(device, error);
    if (error) {
        return device;
    }
    for (const fs::path& folder : m_stableFolders) {
        std::vector<fs::path> names;
        // A missing folder yields no entries and no exception, so the next folder is tried.
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            std::error_code ignored;
            if (fs::canonical(entry.path(), ignored) == real && !ignored) {
                names.push_back(entry.path());
            }
        }
        // The first folder with any match wins. Among several names there, the smallest path is
        // taken, so the choice does not depend on directory order.
        if (!names.empty()) {
            return *std::min_element(names.begin(), names.end());
        }
    }
    return device;
}

Outcome CPortMap::EnsureFolder() {
    std::error_code error;
    // Once the folder exists it is never rebuilt, so later changes keep the other entries.
    if (fs::is_directory(Ports(), error)) {
        return std::nullopt;
    }
    // Built aside and renamed into place: readers see either no map or the whole default one.
    fs::path staging = m_root / ".ports.new";
    // Any staging folder left from an interrupted build is cleared first.
    fs::remove_all(staging, error);
    if (!fs::create_directories(staging, error)) {
        return FileFailure(staging, error);
    }
    for (int number = 1; number <= kPortCount; ++number) {
        // Only default devices that exist are linked.
        if (fs::exists(DefaultDevice(number), error)) {
            fs::create_symlink(DefaultDevice(number), staging / PortName(number), error);
            if (error) {
                return FileFailure(staging / PortName(number), error);
            }
        }
    }
    fs::rename(staging, Ports(), error);
    if (error) {
        return FileFailure(Ports(), error);
    }
    return std::nullopt;
}

// The new link is made under a hidden staging name, such as ".COM3.new", then renamed over the old
// one, so readers see either the old target or the new one. List looks only at COMn names, so it
// never shows the staging link.
Outcome CPortMap::Link(const std::string& name, const fs::path& target) {
    std::error_code error;
    fs::path link = Ports() / name;
    fs::path staging = Ports() / ("." + name + ".new");
    fs::remove(staging, error);
    fs::create_symlink(target, staging, error);
    if (!error) {
        fs::rename(staging, link, error);
    }
    if (error) {
        fs::remove(staging, error);
        return FileFailure(link, error);
    }
    return std::nullopt;
}

Outcome CPortMap::Set(const std::string& name, const fs::path& device, fs::path& mapped) {
    std::optional<std::string> port = CanonicalName(name);
    if (!port) {
        return Failure{kUsage, name + ": not a port name (COM1 ... COM10)"};
    }
    // The link text is the URL as the parsed address renders it, not necessarily the text the user
    // typed.
    if (sys::IsNetworkLineUrl(device.native())) {
        // Checked for its form only: the host is looked up when the port is opened.
        std::optional<serial::NetworkAddress> address =
            serial::ParseNetworkAddress(device.native());
        if (!address) {
            return Failure{kUsage, device.string() +
                                       ": not a network line (rfc2217://HOST:PORT or "
                                       "tcp://HOST:PORT, an IPv6 HOST in brackets)"};
        }
        mapped = address->Url();
    } else if (Outcome refused = CheckTerminal(device)) {
        return refused;
    } else {
        // A relative device is made absolute first, so the link does not depend on the working
        // directory.
        mapped = StableName(device.is_absolute() ? device : fs::absolute(device));
    }
    // The folder is made only after the name and target pass their checks, so a refused Set
    // changes nothing.
    if (Outcome failed = EnsureFolder()) {
        return failed;
    }
    return Link(*port, mapped);
}

Outcome CPortMap::Remove(const std::string& name) {
    std::optional<std::string> port = CanonicalName(name);
    if (!port) {
        return Failure{kUsage, name + ": not a port name (COM1 ... COM10)"};
    }
    // Making the folder first means that removing one default port leaves the other default ports
    // mapped.
    if (Outcome failed = EnsureFolder()) {
        return failed;
    }
    std::error_code error;
    // A missing link is not an error for fs::remove with an error code, so removing an unmapped
    // port succeeds.
    fs::remove(Ports() / *port, error);
    if (error) {
        return FileFailure(Ports() / *port, error);
    }
    return std::nullopt;
}

}  // namespace quilanctl
