// A program run as another user of the machine, through setpriv with numeric ids (no account
// is needed), with standard input and output (error merged in) on pipes to the test. It
// inherits the test's environment: QUILAN_ROOT, the time scale, the headless front end.
//
// The users of these tests: root, two operators (members of the root's group kOperators) and
// an outsider in no group of the root. Running them needs root.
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

struct User {
    unsigned uid;
    unsigned gid;
    std::vector<unsigned> groups;  // supplementary groups
    const char* name;              // for failure messages
};

inline constexpr unsigned kOperators = 4700;
inline const User kRoot{0, 0, {}, "root"};
inline const User kOperator{4701, 4701, {kOperators}, "operator"};
inline const User kSecondOperator{4702, 4702, {kOperators}, "second operator"};
inline const User kOutsider{4709, 4709, {}, "outsider"};

class CUserProcess {
  public:
    CUserProcess(const User& user, std::vector<std::string> command) {
        std::vector<std::string> arguments;
        if (user.uid != 0) {
            std::string groups;
            for (unsigned group : user.groups) {
                groups += (groups.empty() ? "" : ",") + std::to_string(group);
            }
            arguments = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user.uid),
                         "--regid=" + std::to_string(user.gid),
                         groups.empty() ? "--clear-groups" : "--groups=" + groups, "--"};
        }
        arguments.insert(arguments.end(), command.begin(), command.end());
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 2);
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
    // Closes its input and waits for it to end; killed when it ignores that for long.
    ~CUserProcess() {
        CloseInput();
        for (int i = 0; i < 1000 && m_pid > 0; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = 0;
            } else {
                usleep(10000);
            }
        }
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output) {
            fclose(m_output);
        }
    }
    CUserProcess(const CUserProcess&) = delete;
    CUserProcess& operator=(const CUserProcess&) = delete;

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
    // Its exit status once it ended on its own; -1 when a signal ended it.
    int Wait() {
        CloseInput();
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid) {
            return -1;
        }
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

  private:
    pid_t m_pid = 0;
    int m_input = -1;
    FILE* m_output = nullptr;
};

// The whole output and exit status of a program run to its end as `user`.
struct UserRun {
    int status;
    std::string output;
};
inline UserRun RunAs(const User& user, std::vector<std::string> command) {
    CUserProcess process(user, std::move(command));
    process.CloseInput();
    std::string output = process.ReadAll();
    return {process.Wait(), output};
}
