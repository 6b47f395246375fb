// What another user can do to a root's state, tried with plain system calls as an attacker
// would. One command per run; one line per attempt on standard output, flushed at once.
//   attack STATEDIR FILE...   for each FILE: open it for reading and for writing, and create
//                             it when absent (as a pre-created trap); also try to make STATEDIR
//                             when it is absent. Whatever opens is locked as hard as it can be
//                             (flock, a read lock on its first bytes, and the robust mutex in
//                             it when it maps), "holding" is printed and the probe waits for
//                             its input to close.
//   hold-port DEVICE          opens the device and locks it as serial tools do (flock and
//                             TIOCEXCL), prints "holding" and waits for its input to close.
// Each attempt prints "<what> <file>: ok" or "<what> <file>: <error text>".
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Say(const std::string& what, const std::string& file, int result) {
    std::cout << what << " " << file << ": " << (result == 0 ? "ok" : std::strerror(result))
              << std::endl;
}

// Takes every lock a user could take on an opened state file.
void Hold(int fd) {
    flock(fd, LOCK_SH | LOCK_NB);
    struct flock range = {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_len = 2;
    fcntl(fd, F_OFD_SETLK, &range);
    struct stat status = {};
    if (fstat(fd, &status) == 0 &&
        status.st_size >= 64 + static_cast<off_t>(sizeof(pthread_mutex_t))) {
        void* mapping = mmap(nullptr, status.st_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapping != MAP_FAILED) {
            pthread_mutex_lock(
                reinterpret_cast<pthread_mutex_t*>(static_cast<char*>(mapping) + 64));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string line;
    if (argc == 3 && std::string(argv[1]) == "hold-port") {
        int fd = open(argv[2], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
            std::cout << "failed: " << std::strerror(errno) << std::endl;
            return 1;
        }
        std::cout << "holding" << std::endl;
        std::getline(std::cin, line);
        return 0;
    }
    if (argc < 3 || std::string(argv[1]) != "attack") {
        std::cerr << "state_probe: usage: attack STATEDIR FILE... | hold-port DEVICE\n";
        return 2;
    }
    const std::string dir = argv[2];
    struct stat status = {};
    if (stat(dir.c_str(), &status) != 0 && errno == ENOENT) {
        Say("mkdir", dir, mkdir(dir.c_str(), 0777) == 0 ? 0 : errno);
    }
    std::vector<int> held;
    for (int i = 3; i < argc; ++i) {
        const std::string path = dir + "/" + argv[i];
        for (int mode : {O_RDONLY, O_RDWR}) {
            int fd = open(path.c_str(), mode | O_CLOEXEC);
            Say(mode == O_RDONLY ? "read" : "write", argv[i], fd >= 0 ? 0 : errno);
            if (fd >= 0) {
                Hold(fd);
                held.push_back(fd);
            }
        }
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        Say("create", argv[i], fd >= 0 ? 0 : errno);
        if (fd >= 0) {
            held.push_back(fd);
        }
    }
    std::cout << "holding" << std::endl;
    std::getline(std::cin, line);
    return 0;
}
