// The two embedded texts of an ELM file, found and read as the file checks read them before a
// download: the file is scanned chunk by chunk until both texts are complete, and each text is
// then read as the card's own reply to the matching query would be. Used by the file dialog's
// checks and by programs that only want to know which firmware a file holds. Any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "IsdnVersionType.h"
#include "SoftwareVer.h"
#include "ornaload/ElmTextScan.h"

namespace ornaload {

enum class ElmTextsEnd {
    Complete,   // both texts were found whole
    Missing,    // the bytes to scan were all read; a text is missing
    Short,      // the file ended before the bytes to scan were read
    ReadError,  // reading the file failed
};

// Scans at most `length` bytes of `file` from its position with `version` and `type` (fresh
// or reset) until both are complete. Reads through `chunk`, kElmChunkSize + 1 bytes.
ElmTextsEnd ScanElmTexts(std::FILE* file, std::uint64_t length, ElmTextScan& version,
                         ElmTextScan& type, char* chunk);

// The texts a complete scan found; false when the text cannot be read.
bool ReadElmType(const ElmTextScan& type, _ISDN_VERSIONTYPE& region);
bool ReadElmVersion(const ElmTextScan& version, _SoftwareVer& firmware);

}  // namespace ornaload
