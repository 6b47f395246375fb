// The checks of an ELM file before a download: its records (structure and sums), then its
// version and type texts, compared with the card's firmware for the user to confirm. The file
// dialog and the driver for programs both run them; messages and questions go to Questions.
//
// One check of one file at a time, on the caller's thread. The file belongs to the caller.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "IsdnVersionType.h"
#include "SoftwareVer.h"
#include "ornaload/ElmTextScan.h"

class CElmCheck {
  public:
    // Where the messages (OK boxes) and the Yes/No questions go.
    class Questions {
      public:
        virtual void Tell(const std::string& text) = 0;
        virtual bool Ask(const std::string& question) = 0;  // true on Yes

      protected:
        ~Questions() = default;
    };
    enum class Result {
        Accepted,
        Unreadable,  // message 10: the file could not be read
        Invalid,     // message 11 (or 9, no memory): not a well-formed ELM file
        Refused,     // a text is missing (no message), or the user answered No
    };

    CElmCheck(Questions& questions, const _SoftwareVer& cardVersion, _ISDN_VERSIONTYPE cardType);

    // The records of `file` from its start.
    Result CheckRecords(std::FILE* file);
    // Finds both texts in the `length` bytes of `file` from its start, then compares.
    Result ReadVersion(std::FILE* file, std::uint64_t length);
    // Reads the texts found and asks the user; Accepted on Yes.
    Result Compare();

    // Message 10, for a name that cannot be opened as a file.
    void TellUnreadable();

  private:
    void Tell(std::uint32_t textId);
    bool Confirm(std::uint32_t textId);
    std::string RegionName(_ISDN_VERSIONTYPE type) const;

    Questions& m_questions;
    ornaload::ElmTextScan m_versionScan{ornaload::ElmTextScan::Kind::Version};
    ornaload::ElmTextScan m_typeScan{ornaload::ElmTextScan::Kind::Type};
    _SoftwareVer m_cardVersion;
    _ISDN_VERSIONTYPE m_cardType;
};
