#include "quilanctl/ElmFirmware.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "link/ReplyParser.h"
#include "ornaload/ElmRecords.h"
#include "ornaload/ElmTextScan.h"

namespace quilanctl {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Both texts, chunk by chunk as the transfer scans them; false when the file ends first.
bool ScanTexts(std::FILE* file, ornaload::ElmTextScan& version, ornaload::ElmTextScan& type) {
    char chunk[ornaload::kElmChunkSize + 1];
    while (!version.IsComplete() || !type.IsComplete()) {
        std::size_t got = std::fread(chunk, 1, ornaload::kElmChunkSize, file);
        if (got == 0) {
            return false;
        }
        chunk[got] = '\0';
        for (ornaload::ElmTextScan* scan : {&type, &version}) {
            if (!scan->IsComplete()) {
                scan->Step(chunk, got);
            }
        }
    }
    return true;
}

}  // namespace

Outcome ReadElmFirmware(const std::string& path, CardFirmware& firmware) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return Failure{kFileError, path + ": " + std::strerror(errno)};
    }
    unsigned char buffer[ornaload::kElmChunkSize];
    if (!ornaload::AreElmRecordsValid(file.get(), buffer)) {
        return Failure{kRefused, path + ": not a valid ELM file"};
    }
    std::rewind(file.get());
    ornaload::ElmTextScan version(ornaload::ElmTextScan::Kind::Version);
    ornaload::ElmTextScan type(ornaload::ElmTextScan::Kind::Type);
    if (!ScanTexts(file.get(), version, type)) {
        return Failure{kRefused, path + ": the ELM file names no firmware version or type"};
    }
    std::string typeReply = "\n" + type.Text() + "\r\n\r\nOK\r\n";
    if (CReplyParser::ParseVersionType(typeReply.c_str(), firmware.type) != 0) {
        return Failure{kRefused, path + ": the firmware type of the ELM file cannot be read"};
    }
    std::string versionReply = "\nV" + version.Text() + "\r\n\r\nOK\r\n";
    if (CReplyParser::ParseSoftwareVersion(versionReply.c_str(), firmware.version) != 0) {
        return Failure{kRefused, path + ": the firmware version of the ELM file cannot be read"};
    }
    return std::nullopt;
}

bool SameFirmware(const CardFirmware& card, const CardFirmware& file) {
    return card.type == file.type &&
           std::strcmp(card.version.szVersionText, file.version.szVersionText) == 0;
}

}  // namespace quilanctl
