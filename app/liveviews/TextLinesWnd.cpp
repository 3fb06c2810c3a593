#include "TextLinesWnd.h"

#include "RecordExport.h"

#include "kvui/COleDataSource.h"

#include <memory>

void CTextLinesWnd::GetLineText(int line, CString& text) const {
    if (line < 0 || line >= m_lines.GetSize())
        text.Empty();
    else
        text = m_lines[line];
}

void CTextLinesWnd::AddLine(const CString& text) {
    if (text.GetLength() > m_nLongest)
        m_nLongest = text.GetLength();
    m_lines.Add(text);
}

BOOL CTextLinesWnd::CopyToClipboard() {
    CString all;
    for (int i = 0; i < m_lines.GetSize(); ++i) {
        if (i > 0)
            all += "\r\n";
        all += m_lines[i];
    }
    if (all.IsEmpty())
        return FALSE;
    auto source = std::make_unique<COleDataSource>();
    if (!StringToGlobalMemory(source.get(), all, CF_TEXT))
        return FALSE;
    // The clipboard takes the source over, or it is deleted when refused.
    return source.release()->SetClipboard();
}
