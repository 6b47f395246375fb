/*
 * Talks to one adapter through a CTASession. OpenConnection opens the named port and then
 * identifies the adapter from its reply to the identify command. The Read calls send a query and
 * parse the reply into the caller's record. The Get calls do the same and, on success, also write
 * the result into every card-list slot whose port matches the session's, under the card-list lock.
 * Results are 0 on success and otherwise one of the class's status codes.
 */
#include "CardInfo.h"

#include <cstring>
#include <string_view>

#include "link/ReplyParser.h"
#include "ornaslot/CardListArea.h"
#include "platform/sys/CaseInsensitive.h"

namespace {

// Each command is sent whole and ends in a carriage return; the replies are told apart only by
// which parser reads them.
constexpr const char kIdentifyCommand[] = "ATI8\r";
constexpr const char kVersionCommand[] = "ATI3\r";
constexpr const char kRegionCommand[] = "ATI4\r";

constexpr std::string_view kCompany = "Corvane";
// The misspelled form is what the adapters shipped with; the corrected one is accepted too.
constexpr std::string_view kProductNames[] = {"Quilan ISDN Terminal Adpater",
                                              "Quilan ISDN Terminal Adapter"};

// The company name at the start, letter case ignored; a product name at the end, exactly.
bool IsSupportedAdapter(std::string_view line) {
    // A line shorter than the company name is refused before any comparison. A line that starts
    // right but ends in neither product name is refused too.
    if (line.size() < kCompany.size() ||
        !sys::EqualIgnoringCase(line.substr(0, kCompany.size()), kCompany)) {
        return false;
    }
    for (std::string_view product : kProductNames) {
        if (line.ends_with(product)) {
            return true;
        }
    }
    return false;
}

// The parser wants the reply from its first line feed; a reply without one parses as empty.
const char* ParsableReply(const CTASession& session) {
    const char* reply = session.ReplyFromFirstLineFeed();
    return reply ? reply : "";
}

}  // namespace

CCardInfo::CCardInfo() = default;

CCardInfo::~CCardInfo() = default;

std::int32_t CCardInfo::OpenConnection(const char* portName) {
    // A null port name is tried as an empty one. A failed open is not closed here; the card-list
    // scans call CloseConnection in both outcomes.
    std::int32_t result = m_Session.Open(portName ? portName : "");
    if (result == CTASession::kEventFailure) {
        return kNoReplyEvent;
    }
    if (result != 0) {
        return kPortFailed;
    }
    return Identify() == 0 ? 0 : kNotIdentified;
}

std::int32_t CCardInfo::CloseConnection() {
    return m_Session.Close();
}

bool CCardInfo::Exchange(const char* command) {
    // Short-circuits: no reply is awaited when the send fails.
    return m_Session.Send(command) == 0 && m_Session.WaitForReply() == 0;
}

std::int32_t CCardInfo::Identify() {
    if (!Exchange(kIdentifyCommand)) {
        return kNotIdentified;
    }
    char line[CTASession::kReplyCapacity];
    if (CReplyParser::ParseInfoLine(ParsableReply(m_Session), line, sizeof line) != 0) {
        return kNotIdentified;
    }
    return IsSupportedAdapter(line) ? 0 : kNotIdentified;
}

std::int32_t CCardInfo::ReadSoftwareVersion(_SoftwareVer& version) {
    if (!Exchange(kVersionCommand)) {
        return kQueryFailed;
    }
    if (CReplyParser::ParseSoftwareVersion(ParsableReply(m_Session), version) != 0) {
        return kBadReply;
    }
    return 0;
}

std::int32_t CCardInfo::ReadVersionType(_ISDN_VERSIONTYPE& type) {
    if (!Exchange(kRegionCommand)) {
        return kQueryFailed;
    }
    if (CReplyParser::ParseVersionType(ParsableReply(m_Session), type) != 0) {
        return kBadReply;
    }
    return 0;
}

std::int32_t CCardInfo::GetSoftwareVersion(_SoftwareVer& version) {
    // A failed read returns its status before the lock is taken and leaves the list as it was. A
    // lock that cannot be taken still yields 0, with only the caller's record filled.
    if (std::int32_t status = ReadSoftwareVersion(version)) {
        return status;
    }
    CCardListLock lock;
    if (lock.Held()) {
        for (_CardInfo& slot : lock.Data().Slots) {
            if (sys::EqualIgnoringCase(BoundedText(slot.szPort), m_Session.m_strPort)) {
                slot.SoftwareVer.nMajor = version.nMajor;
                slot.SoftwareVer.nMinor = version.nMinor;
                // The card-list scans pass the slot's own version record here, so source and
                // target can be one object. The copy is then skipped, because memcpy between
                // overlapping buffers is undefined.
                if (&slot.SoftwareVer != &version) {
                    std::memcpy(slot.SoftwareVer.szBuild, version.szBuild,
                                sizeof slot.SoftwareVer.szBuild);
                }
            }
        }
    }
    return 0;
}

std::int32_t CCardInfo::GetVersionType(_ISDN_VERSIONTYPE& type) {
    if (std::int32_t status = ReadVersionType(type)) {
        return status;
    }
    CCardListLock lock;
    if (lock.Held()) {
        for (_CardInfo& slot : lock.Data().Slots) {
            if (sys::EqualIgnoringCase(BoundedText(slot.szPort), m_Session.m_strPort)) {
                slot.VersionType = type;
            }
        }
    }
    return 0;
}
