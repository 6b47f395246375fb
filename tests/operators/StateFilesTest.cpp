// The state directory and its files as the platform finds them: made complete and shareable
// whatever the umask, and every foreign, misplaced or unsafe one refused with a line that
// names it and says why, and left as it was. Also the lines that say why a port cannot be
// opened when nobody else is involved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/serial/OpenFailure.h"
#include "platform/sys/SharedMemory.h"
#include "platform/sys/StateDirectory.h"
#include "tests/support/TempRoot.h"

namespace fs = std::filesystem;

namespace {

// SetUp makes the temp root belong to this group. The tests then expect the state directory and
// its files to carry it, and the expected refusal lines spell it as 4700.
constexpr gid_t kGroup = 4700;  // the root's group, standing for the operators
// Used both as a user id and as a group id. The expected refusal lines contain 4709 literally, so
// changing this value means changing those strings too.
constexpr uid_t kStranger = 4709;

// Reads the file as raw bytes up to its end; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class StateFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp also skips the test body, so no test below runs without root.
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root: it makes files of other users and groups";
        }
        // The root's owner and group are what the state directory is later judged against. Two
        // tests change this afterwards: the root's owner in
        // TheStateDirectoryOfTheRootsOwnerIsAccepted, and the group seen in the group test.
        ASSERT_EQ(chown(m_root.c_str(), 0, kGroup), 0);
    }

    // FilesAreMadeForTheGroupWhateverTheUmask checks that sys::StateDirectory() reports this same
    // path.
    fs::path State() const { return m_root / "run"; }

    // The state directory as the first use makes it.
    void MakeState() {
        std::string refusal;
        // The first OpenStateFile creates the directory, so tests that plant files inside it call
        // this first. An ASSERT here returns only from this helper, not from the calling test.
        int fd = sys::OpenStateFile("first", refusal);
        ASSERT_GE(fd, 0) << refusal;
        close(fd);
    }

    // Expects `name` to be refused with `line`, through both ways in, and left untouched.
    void ExpectRefused(const std::string& name, const std::string& line) {
        std::error_code error;
        // With an error_code, a missing path gives file_type::not_found instead of throwing, so
        // absent names can be checked for staying absent too.
        const fs::file_status before = fs::symlink_status(State() / name, error);
        std::string refusal;
        // Both ways in must refuse. OpenStateFile fills `refusal`, LastStateRefusal must then hold
        // the same line, and SharedMemory::Attach must return null.
        EXPECT_EQ(sys::OpenStateFile(name, refusal), -1);
        EXPECT_EQ(refusal, line);
        EXPECT_EQ(sys::LastStateRefusal(), line);
        EXPECT_EQ(sys::SharedMemory::Attach(name, 1, 64, [](void*) {}), nullptr);
        // Only the type is compared: a link must stay a link, a directory a directory, a missing
        // path missing. Contents and modes are not rechecked here.
        EXPECT_EQ(fs::symlink_status(State() / name, error).type(), before.type());
    }

    // Declared before m_root, so it is built first and m_root can copy its path during
    // construction.
    const testsupport::TempRoot m_tempRoot{"quilan-state",
                                           {.bSetEnvironment = true, .bPortsFolder = false}};
    fs::path m_root = m_tempRoot.Path();
};

TEST_F(StateFilesTest, FilesAreMadeForTheGroupWhateverTheUmask) {
    // A 077 umask would strip every group bit from the modes given at creation. The expected 02770
    // and 0660 therefore show that the modes are set whatever the umask. The umask is restored
    // before any ASSERT so a failure cannot leave it changed.
    mode_t old = umask(077);
    std::string refusal;
    int fd = sys::OpenStateFile("CARDLIS", refusal);
    umask(old);
    ASSERT_GE(fd, 0) << refusal;
    close(fd);
    struct stat dir = {};
    ASSERT_EQ(lstat(State().c_str(), &dir), 0);
    EXPECT_TRUE(S_ISDIR(dir.st_mode));
    // 02770 is the setgid bit plus full access for owner and group and none for others. Masking
    // with 07777 drops the file-type bits from st_mode.
    EXPECT_EQ(dir.st_mode & 07777, 02770u);
    EXPECT_EQ(dir.st_gid, kGroup) << "the state directory takes the root's group";
    struct stat file = {};
    ASSERT_EQ(lstat((State() / "CARDLIS").c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 07777, 0660u);
    EXPECT_EQ(file.st_gid, kGroup);
    EXPECT_EQ(sys::StateDirectory(), State());
}

TEST_F(StateFilesTest, ASafeFileOfAnotherOperatorIsShared) {
    MakeState();
    const fs::path file = State() / "CARDLIS";
    std::ofstream(file) << "kept";
    ASSERT_EQ(chown(file.c_str(), kStranger, kGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), 0660), 0);
    std::string refusal;
    int fd = sys::OpenStateFile("CARDLIS", refusal);
    EXPECT_GE(fd, 0) << refusal;
    close(fd);
    EXPECT_EQ(ReadText(file), "kept");
}

// Each row plants one kind of unsafe entry under its own name (file1 to file6), so rows cannot
// affect each other. Each refusal is expected as "<path>: refused: <reason>; remove it".
TEST_F(StateFilesTest, UnsafeStateFilesAreRefused) {
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    const Row rows[] = {
        {"a symbolic link", [](const fs::path& p) { fs::create_symlink("/etc/passwd", p); },
         "a symbolic link"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0660), 0); },
         "not a regular file"},
        {"another group's",
         [](const fs::path& p) {
             std::ofstream(p) << "x";
             // Both owner and group become 4709 while the mode stays 0660, so the group is the
             // only fault the row's reason should name.
             ASSERT_EQ(chown(p.c_str(), kStranger, kStranger), 0);
             ASSERT_EQ(chmod(p.c_str(), 0660), 0);
         },
         "it belongs to group 4709, not 4700"},
        {"readable by others",
         [](const fs::path& p) {
             std::ofstream(p) << "x";
             // Only the read bit for others is added over 0660, and the reason must show the whole
             // mode in four octal digits.
             ASSERT_EQ(chmod(p.c_str(), 0664), 0);
         },
         "it is open to others (mode 0664)"},
        {"writable by others",
         [](const fs::path& p) {
             std::ofstream(p) << "x";
             ASSERT_EQ(chmod(p.c_str(), 0666), 0);
         },
         "it is open to others (mode 0666)"},
    };
    MakeState();
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = "file" + std::to_string(++number);
        row.make(State() / name);
        ExpectRefused(name, (State() / name).string() + ": refused: " + row.reason + "; remove it");
    }
}

TEST_F(StateFilesTest, AnUnsafeStateDirectoryIsRefused) {
    // Directory refusals carry this longer remedy, unlike file refusals, which end at "; remove
    // it".
    const std::string remedy = "; remove it; it is made anew on first use";
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    const Row rows[] = {
        {"a symbolic link",
         [this](const fs::path& p) {
             fs::create_directory(m_root / "elsewhere");
             fs::create_directory_symlink(m_root / "elsewhere", p);
         },
         "the state directory is a symbolic link"},
        {"a file", [](const fs::path& p) { std::ofstream(p) << "x"; },
         "the state directory is not a directory"},
        {"a stranger's",
         [](const fs::path& p) {
             fs::create_directory(p);
             // The directory keeps the root's group but has a foreign owner. The root itself is
             // owned by root in SetUp, so neither allowed owner matches.
             ASSERT_EQ(chown(p.c_str(), kStranger, kGroup), 0);
         },
         "the state directory belongs to user 4709, neither root nor the owner of "},
        {"writable by others",
         [](const fs::path& p) {
             fs::create_directory(p);
             ASSERT_EQ(chmod(p.c_str(), 0777), 0);
         },
         "the state directory is writable by others (mode 0777)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code ignored;
        // Each row starts with no state directory. The error_code form never throws, including
        // when the path is already absent.
        fs::remove_all(State(), ignored);
        row.make(State());
        std::string expected = State().string() + ": " + row.reason;
        // The reason names the root's path, which is only known at run time, so it is appended
        // here.
        if (expected.ends_with("owner of ")) {
            expected += m_root.string();
        }
        ExpectRefused("CARDLIS", expected + remedy);
        EXPECT_FALSE(fs::exists(m_root / "elsewhere" / "CARDLIS"));
    }
}

TEST_F(StateFilesTest, TheStateDirectoryOfTheRootsOwnerIsAccepted) {
    // Unlike the "a stranger's" row, the root and the state directory share owner 4709, which the
    // test expects to be accepted.
    ASSERT_EQ(chown(m_root.c_str(), kStranger, kGroup), 0);
    fs::create_directory(State());
    ASSERT_EQ(chown(State().c_str(), kStranger, kGroup), 0);
    ASSERT_EQ(chmod(State().c_str(), 02770), 0);
    std::string refusal;
    int fd = sys::OpenStateFile("CARDLIS", refusal);
    EXPECT_GE(fd, 0) << refusal;
    close(fd);
}

TEST_F(StateFilesTest, TheInstalledRootsMissingStateDirectoryIsNamedWithItsRemedy) {
    // The outcome depends on /run/quilan being absent, and the test must not touch a real one.
    if (fs::exists("/run/quilan")) {
        GTEST_SKIP() << "/run/quilan exists on this machine";
    }
    // The final argument 1 overwrites any value already set.
    setenv("QUILAN_ROOT", "/etc/quilan", 1);
    std::string refusal;
    EXPECT_EQ(sys::OpenStateFile("CARDLIS", refusal), -1);
    // QUILAN_OPERATORS_GROUP is joined to the neighbouring literals at compile time, so it must
    // expand to a string literal.
    EXPECT_EQ(refusal,
              "/run/quilan: the state directory is missing; create it as root with: install -d -o "
              "root -g " QUILAN_OPERATORS_GROUP " -m 2770 /run/quilan");
    // A missing directory for this root is only described, never created.
    EXPECT_FALSE(fs::exists("/run/quilan")) << "never made for the installed root";
}

TEST_F(StateFilesTest, APortThatCannotBeOpenedSaysWhy) {
    // The temp root was asked for no ports folder, so the port map is built here. COM2 is a link
    // to a device that does not exist, and COM4 is an ordinary file.
    fs::create_directory(m_root / "ports");
    fs::create_symlink("/dev/quilan-no-such-device", m_root / "ports" / "COM2");
    std::ofstream(m_root / "ports" / "COM4") << "not a device";
    struct Row {
        const char* port;
        std::string line;
    } const rows[] = {
        {"COM11", "COM11: no such port"},
        {"COM1", "COM1: no such port"},  // the port map has no COM1
        {"COM2", "COM2: /dev/quilan-no-such-device: no such device"},
        {"COM4", "COM4: " + (m_root / "ports" / "COM4").string() + ": not a serial device"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        EXPECT_EQ(serial::DescribeOpenFailure(row.port), row.line);
    }
}

}  // namespace
