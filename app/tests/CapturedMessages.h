// The program's message boxes, taken by the settings' message handler and
// kept as texts for the test (from any thread).
#pragma once

#include "kvui/kvui.h"

#include <mutex>
#include <string>
#include <vector>

namespace kvtest {

inline std::mutex& CapturedMessagesLock() {
    static std::mutex lock;
    return lock;
}

inline std::vector<std::string>& CapturedMessages() {
    static std::vector<std::string> messages;
    return messages;
}

inline int CaptureMessage(LPCSTR text, UINT) {
    std::lock_guard<std::mutex> guard(CapturedMessagesLock());
    CapturedMessages().push_back(text ? text : "");
    return IDOK;
}

inline std::string ResourceText(UINT id) {
    CString s;
    s.LoadString(id);
    return std::string(s);
}

} // namespace kvtest
