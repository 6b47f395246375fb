/*
 * Reads an ELM firmware file's type and version so that a card's firmware can be compared with the
 * file's. The file's records are validated first, then the file is rewound and scanned once for
 * both texts, and each text must be found and then parse. SameFirmware needs the same type and
 * exactly the same version text.
 */
#include "quilanctl/ElmFirmware.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "ornaload/ElmRecords.h"
#include "ornaload/ElmTexts.h"
#include "ornaload/RegularFile.h"

namespace quilanctl {

Outcome ReadElmFirmware(const std::string& path, CardFirmware& firmware) {
    ornaload::File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return Failure{kFileError, path + ": " + std::strerror(errno)};
    }
    unsigned char buffer[ornaload::kElmChunkSize];
    if (!ornaload::AreElmRecordsValid(file.get(), buffer)) {
        return Failure{kRefused, path + ": not a valid ELM file"};
    }
    // Validation has read ahead in the file; the scan must start again at its beginning.
    std::rewind(file.get());
    ornaload::ElmTextScan version(ornaload::ElmTextScan::Kind::Version);
    ornaload::ElmTextScan type(ornaload::ElmTextScan::Kind::Type);
    char chunk[ornaload::kElmChunkSize + 1];
    // The whole file, however long: it ends the scan.
    if (ornaload::ScanElmTexts(file.get(), UINT64_MAX, version, type, chunk) !=
        ornaload::ElmTextsEnd::Complete) {
        return Failure{kRefused, path + ": the ELM file names no firmware version or type"};
    }
    // The type is parsed before the version, so a file bad in both reports the type.
    if (!ornaload::ReadElmType(type, firmware.type)) {
        return Failure{kRefused, path + ": the firmware type of the ELM file cannot be read"};
    }
    if (!ornaload::ReadElmVersion(version, firmware.version)) {
        return Failure{kRefused, path + ": the firmware version of the ELM file cannot be read"};
    }
    return std::nullopt;
}

bool SameFirmware(const CardFirmware& card, const CardFirmware& file) {
    // The version texts must match byte for byte.
    return card.type == file.type &&
           std::strcmp(card.version.szVersionText, file.version.szVersionText) == 0;
}

}  // namespace quilanctl
