/*
 * Asks for an ELM file and checks it before a download. OK reads the name from the edit, then
 * CheckElmFile walks the records and ReadElmVersion reads the version, each on a newly opened
 * regular file; the dialog closes only when both pass. Browse fills the edit from a file dialog
 * that starts in the ELM directory recorded in the registry. The CElmCheck member reports through
 * Tell and Ask, which show message boxes. The wait cursor, begun once ReadVersion or Compare
 * accepts, is ended by the destructor.
 */
#include "ornaload/XferFileDlg.h"

#include "ornaload/RegularFile.h"
#include "ornaload/Resources.h"
#include "platform/registry/Key.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr int kIdFileName = 1002;
constexpr int kIdBrowse = 1004;
constexpr char kDirectoryKey[] = "SOFTWARE\\Corvane\\Quilan ISDN T/A \\Directory";
constexpr char kElmDirectory[] = "ElmDirectory";
constexpr std::size_t kDirectorySize = 260;

// The directory the installation keeps the ELM files in; empty when it is not recorded.
std::string ElmDirectory() {
    // Failing to open the key or to read the value gives an empty string, which OnBrowse takes as
    // no initial directory.
    registry::Key key;
    char directory[kDirectorySize];
    if (key.Open(kDirectoryKey, registry::Access::Read) != registry::Status::Ok ||
        key.QueryString(kElmDirectory, directory, sizeof directory) != registry::Status::Ok) {
        return {};
    }
    return directory;
}

}  // namespace

CXferFileDlg::CXferFileDlg(const _SoftwareVer& cardVersion, _ISDN_VERSIONTYPE cardType,
                           std::string initialName)
    : ui::Dialog(ornaload::ThisModule(), ornaload::kIddFile),
      m_strFileName(std::move(initialName)),
      m_check(*this, cardVersion, cardType) {}

CXferFileDlg::CXferFileDlg()
    : ui::Dialog(ornaload::ThisModule(), ornaload::kIddFile),
      m_check(*this, _SoftwareVer{}, VERSIONTYPE_NI1) {}

// The cursor is ended only if this dialog began it, so the Begin and End calls stay paired.
CXferFileDlg::~CXferFileDlg() {
    if (m_bWaitCursor) {
        ui::EndWaitCursor();
    }
}

bool CXferFileDlg::CheckElmFile(const char* path) {
    std::uint64_t length = 0;
    ornaload::File file = ornaload::OpenRegularFile(path, length);
    if (!file) {
        m_check.TellUnreadable();
        return false;
    }
    return m_check.CheckRecords(file.get()) == CElmCheck::Result::Accepted;
}

bool CXferFileDlg::ReadElmVersion(const char* path) {
    std::uint64_t length = 0;
    ornaload::File file = ornaload::OpenRegularFile(path, length);
    if (!file) {
        m_check.TellUnreadable();
        return false;
    }
    if (m_check.ReadVersion(file.get(), length) != CElmCheck::Result::Accepted) {
        return false;
    }
    HoldWaitCursor();
    return true;
}

bool CXferFileDlg::CompareElmWithCard() {
    if (m_check.Compare() != CElmCheck::Result::Accepted) {
        return false;
    }
    HoldWaitCursor();
    return true;
}

// The download is about to begin.
void CXferFileDlg::HoldWaitCursor() {
    // The flag keeps BeginWaitCursor to one call however many checks pass, matching the single
    // EndWaitCursor in the destructor.
    if (!m_bWaitCursor) {
        ui::BeginWaitCursor();
        m_bWaitCursor = true;
    }
}

void CXferFileDlg::Tell(const std::string& text) {
    ui::MessageBoxText(GetModule(), text);
}

bool CXferFileDlg::Ask(const std::string& question) {
    // Any answer but Yes gives false.
    return ui::MessageBoxText(GetModule(), question, ui::kYesNo) == ui::kIdYes;
}

void CXferFileDlg::DoDataExchange(ui::DataExchange& exchange) {
    exchange.Text(kIdFileName, m_strFileName);
}

void CXferFileDlg::OnOK() {
    // UpdateData(true) copies the edit into m_strFileName; if that fails, the dialog stays open
    // unchanged.
    if (!UpdateData(true)) {
        return;
    }
    bool bValid = false;
    if (m_strFileName.empty()) {
        ui::MessageBox(GetModule(), ornaload::kIdsNoFileName);
    } else {
        // Short-circuit: the version is read only from a file whose records passed.
        bValid = CheckElmFile(m_strFileName.c_str()) && ReadElmVersion(m_strFileName.c_str());
    }
    if (bValid) {
        EndDialog(ui::kIdOk);
    } else if (Window* edit = Item(kIdFileName)) {
        edit->SetFocus();
    }
}

bool CXferFileDlg::OnCommand(int id, int code) {
    if (id == kIdBrowse) {
        OnBrowse();
        return true;
    }
    return ui::Dialog::OnCommand(id, code);
}

void CXferFileDlg::OnBrowse() {
    const ui::Module& module = GetModule();
    ui::FileDialog dialog(module.String(ornaload::kIdsElmExtension),
                          module.String(ornaload::kIdsElmPattern),
                          ui::kHideReadOnly | ui::kPathMustExist | ui::kFileMustExist,
                          module.String(ornaload::kIdsElmFilter), this);
    if (std::string directory = ElmDirectory(); !directory.empty()) {
        dialog.SetInitialDirectory(directory);
    }
    if (dialog.DoModal() != ui::kIdOk) {
        return;
    }
    m_strFileName = dialog.PathName();
    // The chosen path is pushed into the edit, and focus moves to the OK button.
    UpdateData(false);
    if (Window* download = Item(ui::kIdOk)) {
        download->SetFocus();
    }
}
