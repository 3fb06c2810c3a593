// What a device or record control hands over by export: a picture as a packed
// DIB in global memory that the receiver frees, or a text.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "kvcom/TextConversion.h"
#include "kvcom/UniqueHandle.h"

class CExportedDib {
public:
    explicit CExportedDib(HGLOBAL block)
        : m_block(block), m_data(block ? ::GlobalLock(block) : nullptr) {}
    CExportedDib(const CExportedDib&) = delete;
    CExportedDib& operator=(const CExportedDib&) = delete;
    // Unlocked here, before the holder frees the block.
    ~CExportedDib() {
        if (m_data)
            ::GlobalUnlock(m_block.get());
    }
    const void* data() const { return m_data; }
    SIZE_T size() const { return m_data ? ::GlobalSize(m_block.get()) : 0; }
    HGLOBAL block() const { return m_block.get(); }

private:
    kvcom::unique_hglobal m_block;
    void* m_data;
};

// The text of an export result in the ANSI code page; false when the result
// is no text.
inline bool ExportedText(const VARIANT& result, std::string& text) {
    if (result.vt != VT_BSTR)
        return false;
    text = kvcom::toAnsi(std::wstring_view(result.bstrVal, SysStringLen(result.bstrVal)));
    return true;
}
