/*
 * Runs an ELM file's checks for a caller that supplies a Questions object. CheckRecords validates
 * the records first; ReadVersion then scans for the two texts and, once both are found, hands over
 * to Compare, which asks the user to confirm. Every message and question is a string from the
 * module's table, sent through Questions. The card's version and type are copied at construction
 * and only read in Compare, and ReadVersion resets both scans first, so one object can check a
 * file again.
 */
#include "ornaload/ElmCheck.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

#include "ornaload/ElmRecords.h"
#include "ornaload/ElmTexts.h"
#include "ornaload/Resources.h"
#include "platform/ui/Format.h"

CElmCheck::CElmCheck(Questions& questions, const _SoftwareVer& cardVersion,
                     _ISDN_VERSIONTYPE cardType)
    : m_questions(questions), m_cardVersion(cardVersion), m_cardType(cardType) {}

void CElmCheck::TellUnreadable() {
    Tell(ornaload::kIdsOpenFailed);
}

CElmCheck::Result CElmCheck::CheckRecords(std::FILE* file) {
    // The buffer is allocated without throwing, so a lack of memory becomes a message and Invalid
    // instead of an exception.
    std::unique_ptr<unsigned char[]> buffer(
        new (std::nothrow) unsigned char[ornaload::kElmChunkSize]);
    if (!buffer) {
        Tell(ornaload::kIdsNoMemory);
        return Result::Invalid;
    }
    bool bValid = ornaload::AreElmRecordsValid(file, buffer.get());
    // A read error is no end of file: the records after it were never seen.
    if (std::ferror(file)) {
        TellUnreadable();
        return Result::Unreadable;
    }
    if (!bValid) {
        Tell(ornaload::kIdsInvalidFile);
        return Result::Invalid;
    }
    return Result::Accepted;
}

CElmCheck::Result CElmCheck::ReadVersion(std::FILE* file, std::uint64_t length) {
    m_versionScan.Reset();
    m_typeScan.Reset();
    // One byte more than a chunk, because ScanElmTexts ends each chunk it reads with a zero byte.
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[ornaload::kElmChunkSize + 1]);
    if (!chunk) {
        Tell(ornaload::kIdsNoMemory);
        return Result::Invalid;
    }
    switch (ornaload::ScanElmTexts(file, length, m_versionScan, m_typeScan, chunk.get())) {
        case ornaload::ElmTextsEnd::Complete:
            // The chunk is freed before Compare, which waits on the user's answers.
            chunk.reset();
            return Compare();
        case ornaload::ElmTextsEnd::ReadError:
            TellUnreadable();
            return Result::Unreadable;
        case ornaload::ElmTextsEnd::Short:
            Tell(ornaload::kIdsInvalidFile);
            return Result::Invalid;
        case ornaload::ElmTextsEnd::Missing:
            break;
    }
    return Result::Refused;
}

CElmCheck::Result CElmCheck::Compare() {
    // Each text is read as the card's own reply to the matching query would be. A text that
    // cannot be read names itself in its message.
    _ISDN_VERSIONTYPE fileType = VERSIONTYPE_NI1;
    bool bTypeRead = ornaload::ReadElmType(m_typeScan, fileType);
    // On Yes the check goes on with the type unread: it is then shown as "unknown" and never
    // counts as the same firmware.
    if (!bTypeRead && !Confirm(ornaload::kIdsBadType)) {
        return Result::Refused;
    }
    _SoftwareVer fileVersion{};
    if (!ornaload::ReadElmVersion(m_versionScan, fileVersion) &&
        !Confirm(ornaload::kIdsBadVersion)) {
        return Result::Refused;
    }
    // The same-firmware question needs a read type equal to the card's and identical version
    // texts; any difference, or an unread type, gives the other-firmware question naming both
    // regions and versions.
    bool bSame = bTypeRead && fileType == m_cardType &&
                 std::string_view(m_cardVersion.szVersionText) == fileVersion.szVersionText;
    const ui::Module& module = ornaload::ThisModule();
    std::string cardRegion = RegionName(m_cardType);
    std::string text = bSame ? ui::FormatMessage(module.String(ornaload::kIdsSameFirmware),
                                                 {cardRegion, m_cardVersion.szVersionText})
                             : ui::FormatMessage(module.String(ornaload::kIdsOtherFirmware),
                                                 {cardRegion, m_cardVersion.szVersionText,
                                                  bTypeRead ? RegionName(fileType) : "unknown",
                                                  fileVersion.szVersionText});
    return m_questions.Ask(text) ? Result::Accepted : Result::Refused;
}

void CElmCheck::Tell(std::uint32_t textId) {
    m_questions.Tell(ornaload::ThisModule().String(textId));
}

bool CElmCheck::Confirm(std::uint32_t textId) {
    return m_questions.Ask(ornaload::ThisModule().String(textId));
}

// Only VERSIONTYPE_EURO is named International; every other type is shown as North America.
std::string CElmCheck::RegionName(_ISDN_VERSIONTYPE type) const {
    return ornaload::ThisModule().String(type == VERSIONTYPE_EURO ? ornaload::kIdsInternational
                                                                  : ornaload::kIdsNorthAmerica);
}
