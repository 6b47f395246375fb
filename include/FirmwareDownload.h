// Firmware download for programs without a window (quilanctl): the checks of the download's
// file dialog and the download engine of its progress dialog, with the messages, the questions
// and the progress going to the program instead of to dialogs.
//
// One object serves one download to one card: Open, CheckFile, Begin and Run, in this order,
// on one thread, which Run keeps until the download ends. The object owns the file, the card's
// port and the thread that hands it the port's deliveries. Cancel may be called from any
// thread, at any time. Objects are independent: several downloads may run side by side, each
// on a thread of its own with its own card.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IsdnVersionType.h"
#include "SoftwareVer.h"
#include "platform/sys/Export.h"

class QUILAN_EXPORT CFirmwareDownload {
  public:
    // The program's side; called on the thread that runs the download.
    class Reporter {
      public:
        // One of the library's messages ("ERR0014 : ...").
        virtual void Tell(const std::string& text) = 0;
        // A Yes/No question of the version comparison; true for Yes.
        virtual bool Ask(const std::string& question) = 0;
        // What the progress dialog would show: its status line, the bar's percentage and its
        // time line. Called whenever one of them may have changed.
        virtual void Progress(const std::string& status, int percent,
                              const std::string& timeLine) = 0;

      protected:
        ~Reporter() = default;
    };
    enum class Check {
        Accepted,
        Unreadable,  // the file could not be read (message 10)
        Invalid,     // not a well-formed ELM file (message 11)
        Refused,     // it names no firmware version or type, or a question was answered No
    };
    // Begin: the file or the port could not be prepared.
    static constexpr std::int32_t kNotStarted = 2004;

    explicit CFirmwareDownload(Reporter& reporter);
    ~CFirmwareDownload();
    CFirmwareDownload(const CFirmwareDownload&) = delete;
    CFirmwareDownload& operator=(const CFirmwareDownload&) = delete;

    // Opens the ELM file at `path`; false, after message 10, when it is missing, unreadable or
    // not a regular file. Everything after reads this opened file, whatever the name names.
    bool Open(const char* path);
    // The file dialog's checks against the card's firmware: the records, then the version and
    // type texts, with the comparison as a question.
    Check CheckFile(const _SoftwareVer& cardVersion, _ISDN_VERSIONTYPE cardType);
    // Opens the card's port ("COM1" ... "COM10") for the download: 0 or kNotStarted.
    std::int32_t Begin(const char* portName);
    // Runs the download to its end: 0, -2 (the adapter cancelled), -3 (no answer in time) or
    // -7 (cancelled, the file could not be read, or the final check failed).
    std::int32_t Run();
    // As the progress dialog's Cancel: before the file is sent, the adapter is told with the
    // abort block and the download ends with -7; later it has no effect.
    void Cancel();
    // True when the download ended because the file could not be read to its end.
    bool ReadFailed() const;

  private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
