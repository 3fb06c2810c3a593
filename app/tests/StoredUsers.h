// The program's "Users" key as the tests write and read it: one sub-key per
// user id with its four values.
#pragma once

#include "RegTestUtil.h"

#include <cstdlib>
#include <map>
#include <string>

namespace kvtest {

inline const std::string kUsersKey = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\Users";

inline void StoreUser(long id, const std::string& last, const std::string& first,
                      const std::string& number, DWORD administrative = 0) {
    const std::string key = kUsersKey + "\\" + std::to_string(id);
    WriteString(key, "User Last Name", last);
    WriteString(key, "User First Name", first);
    WriteString(key, "User ID", number);
    WriteDword(key, "User Administrative", administrative);
}

// id -> "last|first|number|administrative" as stored.
inline std::map<long, std::string> StoredUsers() {
    std::map<long, std::string> users;
    for (const std::string& name : SubKeyNames(kUsersKey)) {
        const long id = std::atol(name.c_str());
        if (id <= 0)
            continue;
        const std::string key = kUsersKey + "\\" + name;
        users[id] = ReadRaw(key, "User Last Name").AsString() + "|" +
                    ReadRaw(key, "User First Name").AsString() + "|" +
                    ReadRaw(key, "User ID").AsString() + "|" +
                    std::to_string(ReadRaw(key, "User Administrative").AsDword());
    }
    return users;
}

} // namespace kvtest
