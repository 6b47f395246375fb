/*
 * Runs the firmware operation on one card in three stages. Prepare probes the card and refuses
 * firmware whose minor number is below the first replaceable one; when profiles are to be kept, it
 * also reads them and saves them to a temporary file. Download opens the ELM file, checks it
 * against the card's firmware and runs the transfer, and Restore probes again and writes the
 * profiles back. Run chains the stages, picks the reporter by whether this is the command's only
 * card, and decides whether the saved file is removed or kept. Cancel can come from another
 * thread: m_mutex guards m_bCancelled and m_pDownload, and the eventfd ends a wait for an answer.
 */
#include "quilanctl/FirmwareCard.h"

#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "ornaprop/FirmwareLevels.h"
#include "quilanctl/CardAccess.h"
#include "quilanctl/CardDownloadReporter.h"
#include "quilanctl/CardRunner.h"
#include "quilanctl/DownloadReporter.h"
#include "quilanctl/ProfileJson.h"
#include "quilanctl/TextFile.h"

namespace quilanctl {

namespace {

// A read failure takes precedence over the code. Only -2 and -3 have their own text; any other
// nonzero result gets the catch-all, and Download never passes 0.
std::string ResultMeaning(std::int32_t result, bool bReadFailed) {
    if (bReadFailed) {
        return "the ELM file could not be read";
    }
    switch (result) {
        case -2:
            return "the card cancelled it";
        case -3:
            return "the card stopped answering";
        default:
            return "it was cancelled, or the card failed its final check";
    }
}

// The profiles as a profile file in the temporary folder, so that nothing is lost whatever
// happens to the card; the file's name goes to `saved`.
Outcome SaveProfiles(const std::string& port, const _CARDPROFILES& profiles, std::string& saved) {
    // The port is part of the name, so several cards saving at once do not collide, and mkstemps
    // makes the six X's unique.
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::string pattern = (folder / ("quilanctl-" + port + "-XXXXXX.json")).string();
    // The suffix length 5 keeps ".json" after the X's. The name is rewritten in place in
    // `pattern`, e.g. quilanctl-COM1-XXXXXX.json becomes quilanctl-COM1- followed by six unique
    // characters, then .json.
    int descriptor = mkstemps(pattern.data(), 5);
    if (descriptor < 0) {
        return Failure{kFileError, pattern + ": the profiles cannot be saved"};
    }
    // The created file only reserves the name; WriteTextFile writes it again by name.
    close(descriptor);
    // `saved` is set before the write, so Run can remove the file even when the write fails.
    saved = pattern;
    return WriteTextFile(saved, ProfilesToJson(profiles).dump(4) + "\n");
}

std::string Described(const CardFirmware& firmware) {
    return std::string("firmware ") + firmware.version.szVersionText + " (" +
           RegionName(firmware.type) + ")";
}

}  // namespace

// The eventfd starts at zero and never blocks; a value below zero means it could not be made,
// which the destructor checks.
CFirmwareCard::CFirmwareCard(std::string port, FirmwareOptions options, bool bAlone, bool bTerminal)
    : m_strPort(std::move(port)),
      m_Options(std::move(options)),
      m_bAlone(bAlone),
      m_bTerminal(bTerminal),
      m_nCancel(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CFirmwareCard::~CFirmwareCard() {
    if (m_nCancel >= 0) {
        close(m_nCancel);
    }
}

// The flag is set under the same lock that Download holds while it checks the flag, begins and
// registers the download. A cancel therefore either stops Download before Begin or reaches the
// running download here.
void CFirmwareCard::Cancel() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bCancelled = true;
    if (m_pDownload != nullptr) {
        m_pDownload->Cancel();
    }
    // Adding 1 makes the eventfd readable, which ends a reporter's wait for an answer. The write's
    // result is ignored because nothing more can be done.
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(m_nCancel, &one, sizeof one);
}

Outcome CFirmwareCard::Prepare(CardFirmware& firmware, _CARDPROFILES& profiles,
                               std::string& saved) {
    if (Outcome failed = ProbeCard(m_strPort, firmware)) {
        return failed;
    }
    // Only the minor number is compared; the major number plays no part in this refusal.
    if (firmware.version.nMinor < ornaprop::kFirstReplaceableMinor) {
        return Failure{kRefused, m_strPort + ": firmware " + firmware.version.szVersionText +
                                     " cannot be replaced"};
    }
    // Without kept profiles, `profiles` stays zeroed and `saved` stays empty, so Run has no file
    // to remove or report.
    if (!m_Options.bKeepProfiles) {
        return std::nullopt;
    }
    // The card must hold profiles before they are read; a failure here leaves no file behind.
    if (Outcome failed = CheckHasProfiles(m_strPort, firmware)) {
        return failed;
    }
    if (Outcome failed = ReadCardProfiles(m_strPort, profiles)) {
        return failed;
    }
    return SaveProfiles(m_strPort, profiles, saved);
}

Outcome CFirmwareCard::Download(const CardFirmware& firmware, CFirmwareDownload::Reporter& reporter,
                                const std::function<bool()>& declined) {
    const std::string& file = m_Options.file;
    CFirmwareDownload download(reporter);
    // The path is made absolute before Open; messages still use the name as the user gave it.
    std::string path = std::filesystem::absolute(file).string();
    if (!download.Open(path.c_str())) {
        return Failure{kFileError, file + ": the ELM file cannot be read"};
    }
    // The file is checked against the card's own version and region, and only Accepted goes on to
    // the transfer.
    switch (download.CheckFile(firmware.version, firmware.type)) {
        case CFirmwareDownload::Check::Accepted:
            break;
        case CFirmwareDownload::Check::Unreadable:
            return Failure{kFileError, file + ": the ELM file cannot be read"};
        case CFirmwareDownload::Check::Invalid:
            return Failure{kRefused, file + ": the ELM file was refused"};
        case CFirmwareDownload::Check::Refused:
            // A Refused check is told apart by the reporter: a No answer means the download was
            // not confirmed, otherwise the file named no version or type.
            if (declined()) {
                return Failure{kRefused, file + ": the download was not confirmed"};
            }
            return Failure{kRefused,
                           file +
                               ": the ELM file was refused (it names no firmware version or "
                               "type)"};
    }
    {
        // From here a cancel goes to the download, which aborts it as the dialog's Cancel does.
        std::lock_guard<std::mutex> guard(m_mutex);
        // A cancel that came before this point ends the operation with the firmware unchanged,
        // before Begin reaches the card.
        if (m_bCancelled) {
            return Failure{static_cast<ExitCode>(kInterrupted),
                           m_strPort + ": cancelled; the firmware was not changed"};
        }
        if (download.Begin(m_strPort.c_str()) != 0) {
            return Failure{kDownloadFailed, m_strPort + ": the download could not start"};
        }
        // This points to a local object; it is set only after Begin succeeds, so Cancel reaches
        // only a download that started.
        m_pDownload = &download;
    }
    // Run is called outside the lock, so Cancel can take the lock and abort the transfer while it
    // runs.
    std::int32_t result = download.Run();
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The pointer is cleared under the lock before `download` goes out of scope, so Cancel
        // never uses a destroyed object.
        m_pDownload = nullptr;
    }
    if (result != 0) {
        return Failure{kDownloadFailed, PortText(m_strPort) + ": the download failed: " +
                                            ResultMeaning(result, download.ReadFailed())};
    }
    return std::nullopt;
}

// The card is probed again to learn the firmware it now runs. `told` is set before the profile
// steps, so Run still reports the download when the write-back fails.
Outcome CFirmwareCard::Restore(const _CARDPROFILES& profiles, std::string& told) {
    CardFirmware firmware;
    if (Outcome failed = ProbeCard(m_strPort, firmware)) {
        return failed;
    }
    told = Described(firmware) + " downloaded";
    if (m_bAlone) {
        std::cout << m_strPort << ": " << told << std::endl;
    }
    if (!m_Options.bKeepProfiles) {
        return std::nullopt;
    }
    // The saved profiles are written only to a card whose new firmware has the same region as they
    // do.
    if (Outcome failed = CheckSameRegion(m_strPort, firmware, profiles, "the saved file")) {
        return failed;
    }
    if (Outcome failed = CheckHasProfiles(m_strPort, firmware)) {
        return failed;
    }
    if (Outcome failed = WriteCardProfiles(m_strPort, profiles)) {
        return failed;
    }
    told += "; its profiles were written back";
    return std::nullopt;
}

CardEnd CFirmwareCard::Run(CCardProgress& progress) {
    progress.Set("identifying the card");
    CardFirmware firmware;
    _CARDPROFILES profiles{};
    std::string saved;
    Outcome failed = Prepare(firmware, profiles, saved);
    // A cancel that arrived during Prepare stops the run before the ELM file is touched.
    if (!failed && Cancelled()) {
        failed = Failure{static_cast<ExitCode>(kInterrupted),
                         m_strPort + ": cancelled; the firmware was not changed"};
    }
    std::vector<std::string> messages;
    if (!failed) {
        progress.Set("checking the ELM file");
        if (m_bAlone) {
            CDownloadReporter reporter(m_Options.bYes, m_bTerminal, m_nCancel);
            failed = Download(firmware, reporter, [&reporter] { return reporter.Declined(); });
            // Break runs after the download whatever its outcome.
            reporter.Break();
        } else {
            CCardDownloadReporter reporter(progress, m_Options.bYes, m_bTerminal);
            failed = Download(firmware, reporter, [&reporter] { return reporter.Declined(); });
            // The collected messages become the first lines of the card's end.
            messages = reporter.Messages();
        }
    }
    // A download that never started left the card, and its profiles, as they were.
    bool bCardUnchanged = failed && failed->code != kDownloadFailed;
    std::string told;
    if (!failed) {
        progress.Set(m_Options.bKeepProfiles ? "writing the profiles back"
                                             : "identifying the card");
        failed = Restore(profiles, told);
    }
    // The saved file is removed on full success, or when the card was left unchanged. For example,
    // a refused ELM file removes it, while a failed transfer or a failed write-back keeps it and
    // names it in the end.
    if (!saved.empty() && (!failed || bCardUnchanged)) {
        std::filesystem::remove(saved);
        saved.clear();
    }
    CardEnd end;
    end.lines = messages;
    if (failed) {
        end.code = failed->code;
        end.message = failed->message;
        // `told` is non-empty only when Restore's probe succeeded, so a failed write-back still
        // tells which firmware is in.
        if (!told.empty()) {
            end.lines.push_back(told);
        }
    } else {
        end.message = told;
    }
    if (!saved.empty()) {
        end.lines.push_back("the profiles read before the download are kept in " + saved);
        end.details[kKeptProfiles] = saved;
    }
    return end;
}

}  // namespace quilanctl
