/*
 * Opens a path read-only without blocking, keeps it only if fstat shows a regular file, then
 * clears O_NONBLOCK and wraps the descriptor in a stream, reporting the size fstat saw.
 */
#include "ornaload/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ornaload {

File OpenRegularFile(const char* path, std::uint64_t& length) {
    int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(descriptor, F_SETFL, O_RDONLY) != 0) {
        close(descriptor);
        return nullptr;
    }
    File file(fdopen(descriptor, "rb"));
    if (!file) {
        // A failed fdopen leaves the descriptor open, so it is closed here.
        close(descriptor);
        return nullptr;
    }
    length = static_cast<std::uint64_t>(status.st_size);
    return file;
}

}  // namespace ornaload
