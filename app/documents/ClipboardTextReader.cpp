#include "documents/ClipboardTextReader.h"

#include <cstring>

namespace {

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

void ClipboardTextReader::Load(const CString& text) {
    m_text = text;
    m_pos = 0;
    m_lineEnded = false;
}

void ClipboardTextReader::ConsumeLineBreaks() {
    while (m_pos < m_text.GetLength() && IsLineBreak(m_text[m_pos]))
        ++m_pos;
}

CString ClipboardTextReader::ReadField() {
    m_lineEnded = false;
    CString field;
    const int length = m_text.GetLength();
    if (m_pos < length && m_text[m_pos] == '"') {
        ++m_pos;
        while (m_pos < length) {
            const char c = m_text[m_pos++];
            if (c != '"') {
                field += c;
                continue;
            }
            if (m_pos < length && m_text[m_pos] == '"') {
                field += '"';
                ++m_pos;
                continue;
            }
            break; // the closing quote
        }
    }
    while (m_pos < length) {
        const char c = m_text[m_pos];
        if (c == '\t') {
            ++m_pos;
            return field;
        }
        if (IsLineBreak(c)) {
            ConsumeLineBreaks();
            m_lineEnded = true;
            return field;
        }
        field += c;
        ++m_pos;
    }
    m_lineEnded = true;
    return field;
}

void ClipboardTextReader::SkipLine() {
    if (m_lineEnded)
        return;
    const int length = m_text.GetLength();
    while (m_pos < length && !IsLineBreak(m_text[m_pos]))
        ++m_pos;
    ConsumeLineBreaks();
    m_lineEnded = true;
}

CString ReadClipboardBlock(HGLOBAL block) {
    if (!block)
        return CString();
    const SIZE_T size = ::GlobalSize(block);
    const char* data = static_cast<const char*>(::GlobalLock(block));
    if (!data)
        return CString();
    SIZE_T length = 0;
    while (length < size && data[length])
        ++length;
    CString text(data, static_cast<int>(length));
    ::GlobalUnlock(block);
    return text;
}

HGLOBAL MakeClipboardBlock(const CString& text) {
    const SIZE_T length = static_cast<SIZE_T>(text.GetLength());
    const SIZE_T size = (length / 4096 + 1) * 4096;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    if (void* data = ::GlobalLock(block)) {
        std::memcpy(data, static_cast<LPCSTR>(text), length);
        ::GlobalUnlock(block);
        return block;
    }
    ::GlobalFree(block);
    return nullptr;
}

CString QuoteClipboardField(const CString& text) {
    bool plain = text.IsEmpty() || (text[0] != ' ' && text[text.GetLength() - 1] != ' ');
    for (int i = 0; plain && i < text.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\t' || c < 0x20)
            plain = false;
    }
    if (plain)
        return text;
    CString quoted = "\"";
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '"')
            quoted += '"';
        quoted += text[i];
    }
    quoted += '"';
    return quoted;
}
