// The applications and hot-keys file: which sub-applications the VCI's
// scan-tool applications have, the serial adapter each one uses and its hot
// keys, kept in one list that every scan tool control of the process shares.
#pragma once

#include "ZuzeZudi.h"

#include <string>
#include <vector>

// Its own namespace: the tester-info store has launchable applications of
// the same name.
namespace scan::subapp {

struct VciHotKey {
    std::wstring keys;
    std::wstring function;
    std::wstring description;
};

struct VciApplication {
    long id = 0;
    KarstS2RS232Option rs232 = KarstS2_RS232_OPTION_NONE;
    std::vector<VciHotKey> hotKeys;
};

using VciApplicationList = std::vector<VciApplication>;

// An applications file larger than this is refused unread.
constexpr unsigned long long kMaxApplicationsFileBytes = 4ull * 1024 * 1024;

// The process's application list (the controls are apartment-threaded: only
// the thread that calls them touches it).
VciApplicationList& Applications();

// Reads the file into a new list and puts it in place of list only when the
// whole file was read: a bad file leaves the list as it was, so one control's
// bad file never changes another's hot keys.
bool LoadApplicationsXml(const wchar_t* path, VciApplicationList& list);

void ClearApplications(VciApplicationList& list);

// The application for a sub-application number: one whose ID has any of bits
// 8-15 set matches only that number; any other matches the number's low byte.
// The first match wins. matched is the number it matched (id when none).
const VciApplication* FindApplication(long id, const VciApplicationList& list, long& matched);

} // namespace scan::subapp
