#include "obdsnaplists/CsvWriter.h"

#include "obdshared/CWString.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

CCsvWriter::CCsvWriter(int initialBytes, int growthBytes, BOOL plain)
    : m_plain(plain), m_growth(static_cast<std::size_t>(std::max(2, growthBytes))),
      m_capacityBytes(static_cast<std::size_t>(std::max(2, initialBytes))) {
    m_buffer = std::make_unique<wchar_t[]>(m_capacityBytes / sizeof(wchar_t) + 1);
}

void CCsvWriter::Grow(std::size_t neededChars) {
    const std::size_t neededBytes = (m_length + neededChars) * sizeof(wchar_t);
    if (neededBytes < m_capacityBytes)
        return;
    std::size_t capacity = m_capacityBytes;
    while (neededBytes >= capacity)
        capacity += m_growth;
    auto bigger = std::make_unique<wchar_t[]>(capacity / sizeof(wchar_t) + 1);
    std::wmemcpy(bigger.get(), m_buffer.get(), m_length);
    m_buffer = std::move(bigger);
    m_capacityBytes = capacity;
}

void CCsvWriter::Append(const wchar_t* text) {
    if (!text)
        return;
    const std::size_t n = std::wcslen(text);
    Grow(n);
    std::wmemcpy(m_buffer.get() + m_length, text, n);
    m_length += n;
}

void CCsvWriter::WriteField(const wchar_t* text) {
    if (m_plain) {
        Append(text);
        return;
    }
    Append(L"\"");
    Append(text);
    Append(L"\"");
}

void CCsvWriter::WriteFieldId(unsigned int stringId) {
    CWString text(stringId);
    WriteField(text.c_str());
}

void CCsvWriter::WriteSeparator() {
    Append(m_plain ? L"\t" : L",");
}

void CCsvWriter::WriteEmptyField() {
    WriteField(L"");
}

HRESULT CCsvWriter::GetText(BSTR* out) const {
    if (!out)
        return E_POINTER;
    if (*out)
        ::SysFreeString(*out);
    *out = nullptr;
    if (m_length == 0)
        return S_OK;
    const std::size_t n = wcsnlen(m_buffer.get(), m_length);
    *out = ::SysAllocStringLen(m_buffer.get(), static_cast<UINT>(n));
    return *out ? S_OK : E_OUTOFMEMORY;
}
