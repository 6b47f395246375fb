/*
 * Runs the property page for one card on a serial port. Init stores the sheet and port and reads
 * the card's software version and region type through CCardInfo; the page shows version and port
 * and selects the region in its list. Both a download and a region change go through
 * CFileTransferIF, the latter loading the region's standard ELM file from the folder the registry
 * names. Both end in AfterDownload, which reads the card again and either reports success or
 * restores the region list. Download and region controls are enabled only for minor versions of at
 * least kFirstReplaceableMinor.
 */
#include "ornaprop/PropCard.h"

#include <optional>

#include "CardInfo.h"
#include "FileTransferIF.h"
#include "ornaprop/CardControls.h"
#include "ornaprop/FirmwareLevels.h"
#include "ornaprop/HelpTopic.h"
#include "ornaprop/PortMessage.h"
#include "ornaprop/Resources.h"
#include "platform/registry/Key.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace {

using namespace ornaprop;

// The sorted region list: International first.
constexpr int kIndexInternational = 0;
// These indices must match the sorted order of the region list's entries; SelectCardRegion and
// RegionChangeRequested both map between index and type through them.
constexpr int kIndexNorthAmerica = 1;

constexpr char kDirectoryKey[] = "SOFTWARE\\Corvane\\Quilan ISDN T/A \\Directory";
constexpr char kElmDirectory[] = "ElmDirectory";
constexpr std::size_t kMaxPath = 260;
constexpr char kStandardNorthAmerica[] = "ROM0NA.ELM";
constexpr char kStandardInternational[] = "ROM0ROW.ELM";

// A result no transfer has set; AfterDownload treats it like any non-zero result, restoring the
// region list without a success message.
constexpr std::int32_t kNothingDownloaded = -1;

// The folder of the installed ELM files; nothing when the registry does not name one (an empty
// value names none either: it would read the firmware from wherever the process happens to be).
// `bNoKey` tells whether the key itself is missing.
std::optional<std::string> ElmDirectory(bool* bNoKey = nullptr) {
    registry::Key key;
    // bNoKey separates a missing key from a key that lacks the value, and OnRegionChange handles
    // these two cases differently.
    bool bOpened = key.Open(kDirectoryKey, registry::Access::Read) == registry::Status::Ok;
    if (bNoKey) {
        *bNoKey = !bOpened;
    }
    // The value is read into a fixed buffer of kMaxPath characters; a failed open, a failed query
    // or an empty string all mean no directory.
    char directory[kMaxPath];
    if (!bOpened ||
        key.QueryString(kElmDirectory, directory, sizeof directory) != registry::Status::Ok ||
        directory[0] == '\0') {
        return std::nullopt;
    }
    return directory;
}

// The value is expected to end with a separator; one is put in where it does not.
std::string InDirectory(std::string directory, const char* file) {
    // Callers pass ElmDirectory's result, which is never empty, so back() has a character to read.
    // For example, "fw" with ROM0NA.ELM becomes "fw/ROM0NA.ELM".
    if (directory.back() != '/') {
        directory += '/';
    }
    return directory + file;
}

const char* StandardFile(_ISDN_VERSIONTYPE type) {
    // Only the EURO type maps to the international file; every other type, NI1 or not, gets the
    // North American one.
    return type == VERSIONTYPE_EURO ? kStandardInternational : kStandardNorthAmerica;
}

void Message(std::uint32_t id, unsigned type = ui::kOk) {
    ui::MessageBox(ThisModule(), id, type);
}

}  // namespace

CPropCard::CPropCard() : ui::PropertyPage(ThisModule(), kIddCard) {}

int CPropCard::Init(CAppletSheet* sheet, const std::string& port) {
    m_pSheet = sheet;
    m_strPort = port;
    int read;
    {
        // The wait cursor ends with this block, before any failure message box appears.
        ui::WaitCursor busy;
        read = ReadCard();
    }
    if (!read) {
        PortMessage(kIdsCardUnreadable, m_strPort);
    }
    return read;
}

int CPropCard::ReadCard() {
    ui::WaitCursor busy;
    CCardInfo card;
    _SoftwareVer version{};
    _ISDN_VERSIONTYPE type = VERSIONTYPE_NI1;
    // The steps short-circuit, so a failed open skips both queries; CloseConnection runs in every
    // case.
    bool bRead = card.OpenConnection(m_strPort.c_str()) == 0 &&
                 card.GetSoftwareVersion(version) == 0 && card.GetVersionType(type) == 0;
    card.CloseConnection();
    if (!bRead) {
        return 0;  // the page keeps the values it had
    }
    // All four members are set together, so the version text, the version record and the region
    // always come from the same read.
    m_strPortText = m_strPort;
    m_strVersion = version.szVersionText;
    m_SoftwareVer = version;
    m_VersionType = type;
    return 1;
}

bool CPropCard::OnInitDialog() {
    EnableFirmwareControls();
    ui::PropertyPage::OnInitDialog();
    SelectCardRegion();
    return true;
}

void CPropCard::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Text(card::kVersion, m_strVersion);
    exchange.Text(card::kPort, m_strPortText);
    exchange.Control(card::kRegionList, m_pRegionList);
}

bool CPropCard::OnCommand(int id, int code) {
    if (id == ui::kHelpCommand) {
        ShowHelpTopic(*this, kHelpCard);
        return true;
    }
    if (id == card::kDownload && code == ui::kClicked) {
        OnDownload();
        return true;
    }
    if (id == card::kRegionList && code == ui::kSelectionChange) {
        OnRegionChange();
        return true;
    }
    return ui::PropertyPage::OnCommand(id, code);
}

int CPropCard::RefreshFromCard() {
    if (!ReadCard()) {
        return 0;
    }
    SelectCardRegion();
    EnableFirmwareControls();
    UpdateData(false);
    return 1;
}

void CPropCard::SelectCardRegion() {
    // Without the list control nothing is selected; a type other than EURO or NI1 leaves the
    // current selection as it is.
    if (!m_pRegionList) {
        return;
    }
    if (m_VersionType == VERSIONTYPE_EURO) {
        m_pRegionList->SetCurSel(kIndexInternational);
    } else if (m_VersionType == VERSIONTYPE_NI1) {
        m_pRegionList->SetCurSel(kIndexNorthAmerica);
    }
}

void CPropCard::ResetRegion() {
    SelectCardRegion();
    UpdateData(false);
}

bool CPropCard::RegionChangeRequested(_ISDN_VERSIONTYPE& requested) const {
    // Without a list the index is -1, which matches neither region, so no change is requested;
    // picking the card's current region also returns false.
    int selected = m_pRegionList ? m_pRegionList->CurSel() : -1;
    if (selected == kIndexInternational && m_VersionType != VERSIONTYPE_EURO) {
        requested = VERSIONTYPE_EURO;
        return true;
    }
    if (selected == kIndexNorthAmerica && m_VersionType != VERSIONTYPE_NI1) {
        requested = VERSIONTYPE_NI1;
        return true;
    }
    return false;
}

void CPropCard::EnableFirmwareControls() {
    bool bEnable = m_SoftwareVer.nMinor >= kFirstReplaceableMinor;
    for (int id : {card::kDownload, card::kRegionList}) {
        if (Window* control = Item(id)) {
            control->Enable(bEnable);
        }
    }
}

void CPropCard::OnDownload() {
    std::int32_t result = kNothingDownloaded;
    CFileTransferIF transfer;
    if (transfer.InitializeXfer(this) != 0) {
        transfer.TerminateXfer();
        PortMessage(kIdsDownloadFailed, m_strPort);
        return;
    }
    std::optional<std::string> directory = ElmDirectory();
    // Without a registered directory the transfer gets an empty initial name instead of a bare
    // file name.
    std::string initialName = directory ? InDirectory(*directory, StandardFile(m_VersionType)) : "";
    if (transfer.StartXfer(m_strPort.c_str(), m_SoftwareVer, m_VersionType, initialName.c_str(),
                           result) != 0) {
        transfer.TerminateXfer();
        PortMessage(kIdsDownloadFailed, m_strPort);
        return;
    }
    transfer.TerminateXfer();
    AfterDownload(result);
}

void CPropCard::OnRegionChange() {
    std::int32_t result = kNothingDownloaded;
    _ISDN_VERSIONTYPE requested;
    // When the card's current region is chosen, nothing is requested and control goes straight to
    // AfterDownload with kNothingDownloaded, which re-reads the card and resets the list.
    if (RegionChangeRequested(requested)) {
        if (ui::MessageBox(ThisModule(), kIdsChangeFirmware, ui::kYesNo) != ui::kIdYes) {
            ResetRegion();
            return;
        }
        bool bNoKey = false;
        std::optional<std::string> directory = ElmDirectory(&bNoKey);
        // A missing key ends here after the message. A key without a usable value shows the same
        // message but still reaches AfterDownload, which re-reads the card.
        if (!directory) {
            ResetRegion();
            Message(kIdsNoElmDirectory);
            if (bNoKey) {
                return;
            }
        } else {
            std::string path = InDirectory(*directory, StandardFile(requested));
            CFileTransferIF transfer;
            // If either step fails, the card's region is put back in the list before the failure
            // message, so the list does not keep showing a region the card lacks.
            if (transfer.InitializeXfer(this) != 0 ||
                transfer.StartXferFromFile(path.c_str(), m_strPort.c_str(), result) != 0) {
                transfer.TerminateXfer();
                ResetRegion();
                PortMessage(kIdsDownloadFailed, m_strPort);
                return;
            }
            transfer.TerminateXfer();
        }
    }
    AfterDownload(result);
}

void CPropCard::AfterDownload(std::int32_t result) {
    if (!RefreshFromCard()) {
        // The page keeps what it last read, the region list included.
        ResetRegion();
        PortMessage(kIdsCardUnreadable, m_strPort);
        return;
    }
    // Only a result of 0 counts as success. A failed or skipped transfer (kNothingDownloaded)
    // resets the list to the card's region without a message.
    if (result == 0) {
        Message(kIdsDownloadComplete, ui::kOk | ui::kIconInformation);
    } else {
        ResetRegion();
    }
}
