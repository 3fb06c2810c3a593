// IConnectProgress: the connect dialog as the connect and the ECU scan see
// it: status lines while they run, then the connection or its failure.
#pragma once

namespace obdcontrol {

class IConnectProgress {
public:
    virtual bool IsOpen() const = 0;
    virtual void AddStatusLine(const wchar_t* text) = 0;
    // A failure; the dialog then waits to be closed.
    virtual void ShowResult(const wchar_t* text) = 0;
    // Connected: the final line, then the dialog closes.
    virtual void Complete(const wchar_t* finalLine) = 0;
    // Closes the dialog (the connect was given up).
    virtual void Close() = 0;

protected:
    ~IConnectProgress() = default;
};

} // namespace obdcontrol
