// A cursor over a pasted repair-order text: fields end at a tab or at the
// end of a line. A field that begins with a double quote runs to the closing
// quote (a doubled quote inside stands for one), so it may hold tabs, line
// breaks and blanks at its ends; any other field is read as it stands.
#pragma once

#include "kvui/kvui.h"

class ClipboardTextReader {
public:
    void Load(const CString& text);
    // The next field; empty at the end of the text.
    CString ReadField();
    // Skips the rest of the line unless it has ended already.
    void SkipLine();
    bool LineEnded() const { return m_lineEnded; }
    bool AtEnd() const { return m_pos >= m_text.GetLength(); }

private:
    void ConsumeLineBreaks();

    CString m_text;
    int m_pos = 0;
    bool m_lineEnded = false;
};

// The text of a clipboard block: up to its first zero byte, never past its
// size.
CString ReadClipboardBlock(HGLOBAL block);
// A movable, shared, zeroed block holding text, its size a multiple of 4096
// bytes with at least one zero after the text; null when out of memory.
HGLOBAL MakeClipboardBlock(const CString& text);
// A field of the private format: as it stands when that reads back the same,
// else quoted.
CString QuoteClipboardField(const CString& text);
