// IRetrievalProgress: the retrieving-data dialog as a vehicle health
// retrieval sees it: status lines, a failure's text, the end.
#pragma once

#include <windows.h>

namespace obdcontrol {

class IRetrievalProgress {
public:
    virtual void AddStatusLineId(UINT textId) = 0;
    virtual void ShowResult(const wchar_t* text) = 0;
    // The retrieval is done: the dialog closes.
    virtual void Finish() = 0;

protected:
    ~IRetrievalProgress() = default;
};

} // namespace obdcontrol
