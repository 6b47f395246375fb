// The host with the applet open in a real pseudo-terminal that then goes away: with the pty as
// its controlling terminal (the kernel sends SIGHUP) and without (only its input hangs up).
// Either way the applet ends as Cancel would end every window, and the host exits normally.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/TempRoot.h"

namespace fs = std::filesystem;

namespace {

class CplHangUp : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        fs::create_directories(m_root / "ports");  // no cards: the detection ends at once
        fs::create_directories(m_root / "applets");
        fs::create_symlink(ORNAPANEL_PATH, m_root / "applets" / "ornapanel.cpl");
    }
    void TearDown() override {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0) {
            close(m_master);
        }
    }

    // Starts the host on a new pty, in a session of its own; with `bControlling` the pty
    // becomes its controlling terminal.
    void Start(bool bControlling) {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        ioctl(m_master, TIOCSWINSZ, &size);
        const std::string slave = ptsname(m_master);
        const std::string err = (m_root / "stderr").string();
        const std::string dir = (m_root / "applets").string();
        const std::string root = "QUILAN_ROOT=" + m_root.string();
        const char* scale = std::getenv("QUILAN_TIME_SCALE");
        const std::string timeScale = std::string("QUILAN_TIME_SCALE=") + (scale ? scale : "1");
        m_pid = fork();
        if (m_pid == 0) {
            setsid();
            int fd = open(slave.c_str(), O_RDWR | (bControlling ? 0 : O_NOCTTY));
            int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || errFd < 0) {
                _exit(126);
            }
            if (bControlling) {
                ioctl(fd, TIOCSCTTY, 0);
            }
            dup2(fd, 0);
            dup2(fd, 1);
            dup2(errFd, 2);
            unsetenv("QUILAN_FRONTEND");
            putenv(const_cast<char*>(root.c_str()));
            putenv(const_cast<char*>(timeScale.c_str()));
            setenv("TERM", "vt100", 1);
            execl(HOST_PATH, HOST_PATH, "--dir", dir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Reads what the host shows until `text` has appeared (bounded generously: the machine
    // may be loaded).
    bool Await(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (m_shown.find(text) != std::string::npos) {
                return true;
            }
            pollfd ready{m_master, POLLIN, 0};
            if (poll(&ready, 1, 100) == 1) {
                char buffer[4096];
                ssize_t n = read(m_master, buffer, sizeof buffer);
                if (n <= 0) {
                    return false;
                }
                m_shown.append(buffer, static_cast<std::size_t>(n));
            }
        }
        return false;
    }

    // The host's exit status once it ended, or -1 when it still runs after a generous wait.
    int AwaitExit() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    const testsupport::TempRoot m_tempRoot{"cpl-hangup",
                                           {.bSetEnvironment = false, .bPortsFolder = true}};
    fs::path m_root = m_tempRoot.Path();
    int m_master = -1;
    pid_t m_pid = 0;
    std::string m_shown;
};

TEST_P(CplHangUp, TheAppletEndsWhenItsTerminalGoesAway) {
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    ASSERT_TRUE(Await("Quilan ISDN Terminal Adapter")) << m_shown;
    m_shown.clear();
    ASSERT_EQ(write(m_master, "\r", 1), 1);  // opens the applet
    ASSERT_TRUE(Await("Quilan ISDN T/A Properties")) << m_shown;
    close(m_master);
    m_master = -1;
    int status = AwaitExit();
    ASSERT_NE(status, -1) << "still running after its terminal went away";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
}

INSTANTIATE_TEST_SUITE_P(Terminal, CplHangUp, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? "WithSighup" : "WithoutSighup";
});

}  // namespace
