// A program run as another user of the machine, through setpriv with numeric ids (no account
// is needed), with standard input and output (error merged in) on pipes to the test. It
// inherits the test's environment: QUILAN_ROOT, the time scale, the headless front end.
//
// The users of these tests: root, two operators (members of the root's group kOperators) and
// an outsider in no group of the root. Running them needs root.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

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

// Given its input's end, it has ten seconds to finish before it is killed.
class CUserProcess : public testsupport::CChildProcess {
  public:
    CUserProcess(const User& user, const std::vector<std::string>& command)
        : CChildProcess(AsUser(user, command), {.bMergeErrors = true, .graceMs = 10000}) {}

  private:
    static std::vector<std::string> AsUser(const User& user,
                                           const std::vector<std::string>& command) {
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
        return arguments;
    }
};

// The whole output and exit status of a program run to its end as `user`.
struct UserRun {
    int status;
    std::string output;
};
inline UserRun RunAs(const User& user, const std::vector<std::string>& command) {
    CUserProcess process(user, command);
    process.CloseInput();
    std::string output = process.ReadAll();
    return {process.Wait(), output};
}
