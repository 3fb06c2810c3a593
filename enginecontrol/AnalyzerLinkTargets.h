// What the I/O thread needs of the control: the windows it reports to and
// the three stores the reply handler fills. The control owns all of it and
// outlives the thread.
#pragma once

#include <windows.h>

#include <atomic>

namespace kvanalyzer {

class CAnalyzerBitmapStore;
class CSnapshotFileList;
class CAnalyzerTesterInfo;

struct AnalyzerLinkTargets {
    HWND control = nullptr;
    // The Connecting and Uploading Images dialogs while they are open.
    std::atomic<HWND> connectDialog{nullptr};
    std::atomic<HWND> uploadDialog{nullptr};
    CAnalyzerBitmapStore* bitmap = nullptr;
    CSnapshotFileList* fileList = nullptr;
    CAnalyzerTesterInfo* testerInfo = nullptr;
    // The I/O window, set by the thread once it is ready.
    std::atomic<HWND> ioWindow{nullptr};
};

} // namespace kvanalyzer
