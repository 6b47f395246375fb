/*
 * Gives a group's name through the reentrant getgrgid_r, falling back to the decimal number when
 * the lookup fails.
 */
#include "platform/sys/GroupName.h"

#include <grp.h>

namespace sys {

std::string GroupName(gid_t gid) {
    char buffer[4096];
    struct group entry = {};
    struct group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer, sizeof buffer, &found) == 0 && found) {
        return found->gr_name;
    }
    return std::to_string(gid);
}

}  // namespace sys
