// `firmware` on one card: the card identified, its profiles saved to a file when they are to be
// kept, the ELM file checked against its firmware and downloaded, then the profiles written
// back. On a cancel (Ctrl-C) a download not yet sent is aborted as the progress dialog's Cancel
// aborts it (the card keeps its firmware); a card whose new firmware is in is given its
// profiles back before the operation ends.
//
// The runner owns the object for one run; Run on the card's thread, Cancel from the runner's.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "FirmwareDownload.h"
#include "quilanctl/CardAccess.h"
#include "quilanctl/CardOperation.h"
#include "quilanctl/Failure.h"

namespace quilanctl {

struct FirmwareOptions {
    std::string file;  // the ELM file, as the user named it
    bool bKeepProfiles = false;
    bool bYes = false;
};

// The member of a card's JSON object, and of its end's details, that names the file its
// profiles were saved to when that file is kept.
inline constexpr char kKeptProfiles[] = "KeptProfiles";

class CFirmwareCard : public CCardOperation {
  public:
    // `bAlone`: the command's only card, told as the one-card command always told it: messages,
    // questions (on standard input) and progress on standard error as they come, the new
    // firmware on standard output. Otherwise everything goes to the card's progress and end.
    // `bTerminal`: standard error is a terminal.
    CFirmwareCard(std::string port, FirmwareOptions options, bool bAlone, bool bTerminal);
    ~CFirmwareCard() override;

    CardEnd Run(CCardProgress& progress) override;
    void Cancel() override;

  private:
    Outcome Prepare(CardFirmware& firmware, _CARDPROFILES& profiles, std::string& saved);
    // `declined`: whether the reporter's question was answered No.
    Outcome Download(const CardFirmware& firmware, CFirmwareDownload::Reporter& reporter,
                     const std::function<bool()>& declined);
    Outcome Restore(const _CARDPROFILES& profiles, std::string& told);
    bool Cancelled() const { return m_bCancelled; }

    std::string m_strPort;
    FirmwareOptions m_Options;
    bool m_bAlone;
    bool m_bTerminal;
    int m_nCancel;  // an eventfd, readable once cancelled: it ends a wait for an answer

    std::mutex m_mutex;  // guards the download being run, for Cancel
    CFirmwareDownload* m_pDownload = nullptr;
    std::atomic<bool> m_bCancelled = false;
};

}  // namespace quilanctl
