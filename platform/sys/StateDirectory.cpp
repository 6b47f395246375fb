#include "platform/sys/StateDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/sys/GroupName.h"
#include "platform/sys/Root.h"

namespace sys {

namespace {

constexpr char kInstalledRoot[] = "/etc/quilan";
constexpr char kInstalledStateDirectory[] = "/run/quilan";
constexpr mode_t kDirectoryMode = 02770;  // setgid: files made inside take the directory's group
constexpr mode_t kFileMode = 0660;

std::mutex g_refusalMutex;
std::string g_lastRefusal;

bool IsInstalledRoot() {
    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(Root(), error);
    return (error ? Root() : root) == kInstalledRoot;
}

std::string OctalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// What an administrator does about a directory that is missing or must be made anew.
std::string DirectoryRemedy(const std::filesystem::path& dir) {
    if (IsInstalledRoot()) {
        return "create it as root with: install -d -o root -g " QUILAN_OPERATORS_GROUP " -m 2770 " +
               dir.string();
    }
    return "remove it; it is made anew on first use";
}

std::string PermissionDenied(const std::filesystem::path& path, const char* what) {
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0) {
        return path.string() + ": permission denied";
    }
    std::string group = GroupName(status.st_gid);
    return path.string() + ": permission denied (the " + what + " belongs to group " + group +
           "; add the user to that group)";
}

// Makes the state directory of a root other than the installed one. It is private until its
// mode is set, so nothing can be put into it meanwhile; it takes the root's group.
void MakeDirectory(const std::filesystem::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0) {
        return;  // made by another process meanwhile, or the open below says why not
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat root = {};
    if (::stat(Root().c_str(), &root) == 0 && fchown(fd, static_cast<uid_t>(-1), root.st_gid)) {
        // Not a member of the root's group: the directory keeps the caller's group.
    }
    fchmod(fd, kDirectoryMode);
    ::close(fd);
}

// The state directory, opened and found safe; -1 with the refusal otherwise.
int OpenDirectory(const std::filesystem::path& dir, std::string& refusal) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int error = errno;
    if (fd < 0 && error == ENOENT && !IsInstalledRoot()) {
        MakeDirectory(dir);
        fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        error = errno;
    }
    if (fd < 0) {
        struct stat link = {};
        if (error == ENOENT) {
            refusal = dir.string() + ": the state directory is missing; " + DirectoryRemedy(dir);
        } else if (error == EACCES) {
            refusal = PermissionDenied(dir, "directory");
        } else if (::lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            refusal =
                dir.string() + ": the state directory is a symbolic link; " + DirectoryRemedy(dir);
        } else if (error == ENOTDIR) {
            refusal =
                dir.string() + ": the state directory is not a directory; " + DirectoryRemedy(dir);
        } else {
            refusal = dir.string() + ": " + std::strerror(error);
        }
        return -1;
    }
    struct stat status = {};
    struct stat root = {};
    const bool rootKnown = ::stat(Root().c_str(), &root) == 0;
    if (fstat(fd, &status) != 0) {
        refusal = dir.string() + ": " + std::strerror(errno);
    } else if (status.st_uid != 0 && !(rootKnown && status.st_uid == root.st_uid)) {
        refusal = dir.string() + ": the state directory belongs to user " +
                  std::to_string(status.st_uid) + ", neither root nor the owner of " +
                  Root().string() + "; " + DirectoryRemedy(dir);
    } else if (status.st_mode & S_IWOTH) {
        refusal = dir.string() + ": the state directory is writable by others (mode " +
                  OctalMode(status.st_mode) + "); " + DirectoryRemedy(dir);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Why an opened state file must not be used; empty when it may.
std::string FileProblem(int fd, const struct stat& dir) {
    struct stat status = {};
    if (fstat(fd, &status) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return "not a regular file";
    }
    if (status.st_gid != dir.st_gid) {
        return "it belongs to group " + GroupName(status.st_gid) + ", not " + GroupName(dir.st_gid);
    }
    // Others may not even read it: a reader could take a lock on it and block everyone.
    if (status.st_mode & S_IRWXO) {
        return "it is open to others (mode " + OctalMode(status.st_mode) + ")";
    }
    return {};
}

// A new state file, complete (mode, group) before it appears under `name`; -1 with errno
// EEXIST when another process made one first.
int CreateFile(int dirFd, const std::string& name) {
    int fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        return -1;
    }
    struct stat dir = {};
    if (fstat(dirFd, &dir) == 0 && fchown(fd, static_cast<uid_t>(-1), dir.st_gid)) {
        // Left to the check of the caller: a file of another group is refused.
    }
    // The umask must not take the group's access away.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (fchmod(fd, kFileMode) != 0 ||
        ::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int Refuse(std::string& refusal, std::string line) {
    refusal = std::move(line);
    std::lock_guard<std::mutex> guard(g_refusalMutex);
    g_lastRefusal = refusal;
    return -1;
}

}  // namespace

std::filesystem::path StateDirectory() {
    return IsInstalledRoot() ? std::filesystem::path(kInstalledStateDirectory) : Root() / "run";
}

int OpenStateFile(std::string_view name, std::string& refusal) {
    const std::filesystem::path dir = StateDirectory();
    const std::filesystem::path path = dir / name;
    std::string problem;
    int dirFd = OpenDirectory(dir, problem);
    if (dirFd < 0) {
        return Refuse(refusal, problem);
    }
    struct stat dirStatus = {};
    fstat(dirFd, &dirStatus);
    const std::string file(name);
    int fd = -1;
    // A file removed by its last user between our attempts is made anew.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        fd = ::openat(dirFd, file.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = CreateFile(dirFd, file);
            if (fd < 0 && errno == EEXIST) {
                continue;
            }
        }
        if (fd < 0) {
            break;
        }
    }
    if (fd < 0) {
        int error = errno;
        ::close(dirFd);
        if (error == ELOOP) {
            return Refuse(refusal, path.string() + ": refused: a symbolic link; remove it");
        }
        if (error == EISDIR) {
            return Refuse(refusal, path.string() + ": refused: not a regular file; remove it");
        }
        if (error == EACCES) {
            return Refuse(refusal, PermissionDenied(path, "file"));
        }
        return Refuse(refusal, path.string() + ": " + std::strerror(error));
    }
    ::close(dirFd);
    problem = FileProblem(fd, dirStatus);
    if (!problem.empty()) {
        ::close(fd);
        return Refuse(refusal, path.string() + ": refused: " + problem + "; remove it");
    }
    // Locks and mappings are all that is done with it: blocking mode as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string LastStateRefusal() {
    std::lock_guard<std::mutex> guard(g_refusalMutex);
    return g_lastRefusal;
}

}  // namespace sys
