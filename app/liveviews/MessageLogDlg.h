// The J2534 server's application log: commands to the device in blue,
// messages from it in red, copied to the clipboard on request. DoModal gives
// IDOK when the user asked to clear the log, 0 when the dialog was closed.
#pragma once

#include "TextLinesWnd.h"
#include "areas/kelvarin_ids.h"

#include "kvui/CDialog.h"

#include <oaidl.h>

class CMessageLogDlg : public CDialog {
public:
    // log: lines of the server's log (borrowed; the caller destroys it).
    explicit CMessageLogDlg(SAFEARRAY* log, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnCancel() override { EndDialog(0); }
    virtual void OnCopyToClipboard() { m_text.CopyToClipboard(); }

    // A log line as the window shows it: the mark, the time stamp, ":  " and
    // the text, "|???" for a line of 10 characters or fewer.
    static CString DisplayLine(const CString& logLine);
    // The display line cut into the window's lines of at most 100 characters.
    static void SplitLine(const CString& line, CStringArray& pieces);
    // The text window, for the tests (no window without a log).
    CTextLinesWnd& GetTextWindow() { return m_text; }

private:
    void OnClear() { EndDialog(IDOK); }
    void OnClose() { EndDialog(0); }
    LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);

    CTextLinesWnd m_text;
    SAFEARRAY* m_log;
};
