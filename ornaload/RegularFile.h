// Opening an ELM file by its name, for reading. Only a regular file is taken: a directory reads
// as an empty file, /dev/zero as endless empty records, and a FIFO or a terminal would block
// the opening thread. The name is opened without waiting and without becoming a controlling
// terminal, then looked at; nothing is read. Any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace ornaload {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The file open at its start, with its size as the opened file has it in `length`; null when
// the name cannot be opened or names something other than a regular file.
File OpenRegularFile(const char* path, std::uint64_t& length);

}  // namespace ornaload
