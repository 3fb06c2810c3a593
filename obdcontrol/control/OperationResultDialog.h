// IOperationResultDialog: what an operation that ends in a result (clearing
// the codes, enabling the leak test) shows in its dialog while the dialog
// is open: a failure's text, a success, per-ECU detail lines, or the end of
// the dialog when the operation was given up.
#pragma once

#include "obdshared/CWString.h"

#include <windows.h>

namespace obdcontrol {

class IOperationResultDialog {
public:
    // The dialog is open and waits for the operation's result.
    virtual bool IsActive() const = 0;
    virtual void ShowResult(const wchar_t* text) = 0;
    virtual void ShowResultId(UINT textId) = 0;
    virtual void ShowSuccessId(UINT textId) = 0;
    // The lines shown below the next result.
    virtual void SetDetailLines(const CWString* lines, int count) = 0;
    // Closes the dialog without a result.
    virtual void Finish() = 0;

protected:
    ~IOperationResultDialog() = default;
};

} // namespace obdcontrol
