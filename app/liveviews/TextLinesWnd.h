// The scrolling text window over a list of lines, copied to the clipboard
// as text on request.
#pragma once

#include "SW_EditorBase.h"

#include "kvui/CArray.h"

class CTextLinesWnd : public CSW_EditorBase {
public:
    int GetLineCount() const override { return static_cast<int>(m_lines.GetSize()); }
    int GetColumnCount() const override { return m_nLongest; }
    void GetLineText(int line, CString& text) const override;
    // Appends without repainting; lines are added before the window exists.
    void AddLine(const CString& text);
    // All lines joined by "\r\n" as CF_TEXT; FALSE when nothing was put there.
    BOOL CopyToClipboard();

private:
    CStringArray m_lines;
    int m_nLongest = 0;
};
