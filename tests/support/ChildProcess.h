// Another real program run by a test, its standard input and output on pipes to the test. It
// inherits the test's environment (QUILAN_ROOT, the time scale, the front end). The test's
// thread owns it; the destructor lets it end on its own (its input closed) and kills it once
// `graceMs` have passed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

class CChildProcess {
  public:
    struct Options {
        bool bMergeErrors = false;  // standard error goes where standard output goes
        int graceMs = 2000;
    };

    // `arguments` starts with the program's path.
    CChildProcess(std::vector<std::string> arguments, Options options) : m_options(options) {
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        if (options.bMergeErrors) {
            posix_spawn_file_actions_adddup2(&actions, fromChild[1], 2);
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_input = toChild[1];
        m_output = fdopen(fromChild[0], "r");
    }
    ~CChildProcess() {
        CloseInput();
        for (int waited = 0; waited < m_options.graceMs && m_pid > 0; waited += 10) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = 0;
            } else {
                usleep(10000);
            }
        }
        Kill();
        if (m_output) {
            fclose(m_output);
        }
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }

    // The next line it printed, without its line feed; empty when it ended.
    std::string ReadLine() {
        char line[1024];
        if (!m_output || !fgets(line, sizeof line, m_output)) {
            return {};
        }
        std::string text(line);
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }
    // Everything it prints until it ends.
    std::string ReadAll() {
        std::string text;
        for (int c; m_output && (c = fgetc(m_output)) != EOF;) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    // True when a line is waiting to be read (checked without waiting).
    bool HasOutput() {
        if (!m_output) {
            return false;
        }
        pollfd ready = {fileno(m_output), POLLIN, 0};
        return poll(&ready, 1, 0) == 1;
    }
    void WriteLine(const std::string& line) {
        std::string text = line + "\n";
        [[maybe_unused]] ssize_t written = write(m_input, text.data(), text.size());
    }
    void CloseInput() {
        if (m_input >= 0) {
            close(m_input);
            m_input = -1;
        }
    }
    // Its exit status once it ended on its own (its input closed first); -1 when a signal ended
    // it.
    int Wait() {
        CloseInput();
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid) {
            return -1;
        }
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Ends it at once, as a crash would, and reaps it.
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

  private:
    Options m_options;
    pid_t m_pid = 0;
    int m_input = -1;
    FILE* m_output = nullptr;
};

}  // namespace testsupport
