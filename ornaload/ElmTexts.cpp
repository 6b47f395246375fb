/*
 * Feeds a file chunk by chunk to both text scanners, then wraps each found text as a card's reply
 * so the reply parser can read it.
 */
#include "ornaload/ElmTexts.h"

#include <algorithm>

#include "link/ReplyParser.h"
#include "ornaload/ElmRecords.h"

namespace ornaload {

ElmTextsEnd ScanElmTexts(std::FILE* file, std::uint64_t length, ElmTextScan& version,
                         ElmTextScan& type, char* chunk) {
    std::uint64_t remaining = length;
    while (remaining > 0) {
        std::size_t got = std::fread(
            chunk, 1, static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kElmChunkSize)),
            file);
        if (got == 0) {
            // No bytes before `remaining` runs out means the file ended early, unless its error
            // flag is set.
            return std::ferror(file) ? ElmTextsEnd::ReadError : ElmTextsEnd::Short;
        }
        remaining -= got;
        // This terminator is why the caller's buffer holds kElmChunkSize + 1 bytes.
        chunk[got] = '\0';
        for (ElmTextScan* scan : {&type, &version}) {
            if (!scan->IsComplete()) {
                scan->Step(chunk, got);
            }
        }
        if (type.IsComplete() && version.IsComplete()) {
            return ElmTextsEnd::Complete;
        }
    }
    return ElmTextsEnd::Missing;
}

bool ReadElmType(const ElmTextScan& type, _ISDN_VERSIONTYPE& region) {
    // The line breaks and trailing OK make the text look like a reply; the version text also gets
    // a leading V.
    std::string reply = "\n" + type.Text() + "\r\n\r\nOK\r\n";
    return CReplyParser::ParseVersionType(reply.c_str(), region) == 0;
}

bool ReadElmVersion(const ElmTextScan& version, _SoftwareVer& firmware) {
    std::string reply = "\nV" + version.Text() + "\r\n\r\nOK\r\n";
    return CReplyParser::ParseSoftwareVersion(reply.c_str(), firmware) == 0;
}

}  // namespace ornaload
