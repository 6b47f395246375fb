/*
 * DescribeOpenFailure looks at a COM port again after an open has failed and returns one line for
 * the user. A failure recorded for a network line comes first. Otherwise it resolves the port
 * map's entry to a device path and repeats the open and flock that Port makes, then turns the
 * outcome into a message. When the device is busy, InUse names the holder: first a process with a
 * flock on the device's inode in /proc/locks, then any other process with a descriptor open on
 * that path. CommandOf turns the holder's pid into its command name.
 */
#include "platform/serial/OpenFailure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/serial/NetworkFailure.h"
#include "platform/sys/GroupName.h"
#include "platform/sys/Root.h"

namespace serial {

namespace {

// An unreadable or vanished process yields an empty line, which is reported as "another process".
std::string CommandOf(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "another process" : name;
}

// The process holding the flock that serial tools put on the device, from /proc/locks.
std::optional<pid_t> LockHolder(const struct stat& device) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        // "1: FLOCK  ADVISORY  WRITE 812 00:05:91 0 EOF"
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        // Lines that do not give six fields, and locks other than flocks, are skipped.
        if (!(fields >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") {
            continue;
        }
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        // For example, "00:05:91" gives major 0, minor 5 and inode 91, which must match the
        // device's st_dev and st_ino. A lock held by this process is ignored.
        if (std::sscanf(file.c_str(), "%x:%x:%lu", &major, &minor, &inode) == 3 &&
            makedev(major, minor) == device.st_dev && inode == device.st_ino && pid != getpid()) {
            return static_cast<pid_t>(pid);
        }
    }
    return std::nullopt;
}

// A process other than this one with the device open, as far as /proc shows it.
std::optional<pid_t> OpenHolder(const std::filesystem::path& device) {
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        // Only numeric entries are processes. This process is skipped because it may hold the
        // device itself.
        if (name.find_first_not_of("0123456789") != std::string::npos ||
            std::stol(name) == getpid()) {
            continue;
        }
        std::error_code ignored;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
            std::error_code unreadable;
            // When a descriptor's link cannot be read, as for other users' processes, the result
            // is an empty path that never equals the device, so that descriptor is passed over.
            if (std::filesystem::read_symlink(fd.path(), unreadable) == device) {
                return static_cast<pid_t>(std::stol(name));
            }
        }
    }
    return std::nullopt;
}

std::string InUse(const std::string& prefix, const std::filesystem::path& device) {
    struct stat status = {};
    std::optional<pid_t> holder;
    // If stat fails, the /proc/locks lookup is skipped and only the descriptor scan remains.
    if (::stat(device.c_str(), &status) == 0) {
        holder = LockHolder(status);
    }
    if (!holder) {
        holder = OpenHolder(device);
    }
    if (!holder) {
        return prefix + device.string() + " is in use by another process";
    }
    return prefix + device.string() + " is in use by " + CommandOf(*holder) + " (pid " +
           std::to_string(*holder) + ")";
}

}  // namespace

std::string DescribeOpenFailure(std::string_view comName) {
    // An empty string means no network failure was recorded for this port.
    if (std::string network = DescribeNetworkFailure(comName); !network.empty()) {
        return network;
    }
    const std::string prefix = std::string(comName) + ": ";
    std::optional<std::filesystem::path> entry = sys::ComPortDevice(comName);
    if (!entry) {
        return prefix + "no such port";
    }
    // The port map's entry names the device it stands for; a missing device is named too.
    std::error_code error;
    std::filesystem::path device = *entry;
    // Only one level of link is followed, relative to the entry's directory, so a dangling target
    // is still named. weakly_canonical then resolves the rest where it can.
    if (std::filesystem::is_symlink(device, error)) {
        device = entry->parent_path() / std::filesystem::read_symlink(*entry, error);
    }
    std::filesystem::path canonical = std::filesystem::weakly_canonical(device, error);
    if (!error) {
        device = canonical;
    }
    // The same flags as Port::Open, so the same failure shows again, and a port waiting for
    // carrier cannot hold this call.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int reason = errno;
        struct stat status = {};
        if (reason == EACCES && ::stat(device.c_str(), &status) == 0) {
            return prefix + device.string() + ": permission denied (the device belongs to group " +
                   sys::GroupName(status.st_gid) + "; add the user to that group)";
        }
        if (reason == EBUSY) {
            return InUse(prefix, device);
        }
        if (reason == ENOENT || reason == ENXIO || reason == ENODEV) {
            return prefix + device.string() + ": no such device";
        }
        return prefix + device.string() + ": " + std::strerror(reason);
    }
    std::string line;
    if (!isatty(fd)) {
        line = prefix + device.string() + ": not a serial device";
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        line = InUse(prefix, device);
    } else {
        line = prefix + device.string() + ": the port cannot be opened";
    }
    ::close(fd);
    return line;
}

}  // namespace serial
