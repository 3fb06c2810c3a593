/*
 * Builds comma- or tab-separated text in memory and hands it out as a BSTR. The field writers pass
 * their text through FieldText and then Append, which asks Reserve for room before it copies. The
 * first failure stays in m_status and leaves the text empty, and every later write returns that
 * failure. A caller can therefore write a whole table and check the status once at the end.
 */
#include "obdsnaplists/CsvWriter.h"

#include "obdshared/CWString.h"

#include "kvcom/CsvField.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <new>
#include <stdexcept>

namespace obdcontrol {

// The minimum of 2 keeps negative sizes from turning into huge unsigned ones, and a growth of 0
// from becoming a divisor in Reserve.
CCsvWriter::CCsvWriter(int initialBytes, int growthBytes, BOOL plain)
    : m_plain(plain), m_growth(static_cast<std::size_t>(std::max(2, growthBytes))) {
    const std::size_t initial = static_cast<std::size_t>(std::max(2, initialBytes));
    try {
        m_text.reserve(initial / sizeof(wchar_t));
        m_capacityBytes = initial;
    } catch (const std::exception&) {
        m_status = E_OUTOFMEMORY;
    }
}

bool CCsvWriter::Reserve(std::size_t addChars) {
    const std::size_t maxChars = std::numeric_limits<std::size_t>::max() / sizeof(wchar_t) / 2;
    // Subtracting from maxChars, rather than adding to the size, keeps the check itself from
    // wrapping round.
    if (addChars > maxChars || m_text.size() > maxChars - addChars)
        return false;
    const std::size_t neededBytes = (m_text.size() + addChars) * sizeof(wchar_t);
    if (neededBytes < m_capacityBytes)
        return true;
    std::size_t capacity = m_capacityBytes;
    // Growth goes in whole steps to a size strictly above the need. With 100 bytes of capacity,
    // steps of 50 and 220 needed, 120 / 50 + 1 gives 3 steps and 250 bytes; with exactly 100
    // needed it still adds one step.
    const std::size_t steps = (neededBytes - capacity) / m_growth + 1;
    if (steps > (std::numeric_limits<std::size_t>::max() - capacity) / m_growth)
        return false;
    capacity += steps * m_growth;
    try {
        m_text.reserve(capacity / sizeof(wchar_t) + 1);
    } catch (const std::exception&) {
        return false;
    }
    m_capacityBytes = capacity;
    return true;
}

HRESULT CCsvWriter::Append(const wchar_t* text, std::size_t length) {
    if (FAILED(m_status))
        return m_status;
    if (!text || length == 0)
        return S_OK;
    if (!Reserve(length)) {
        m_status = E_OUTOFMEMORY;
        m_text.clear();
        return m_status;
    }
    m_text.insert(m_text.end(), text, text + length);
    return S_OK;
}

HRESULT CCsvWriter::Append(const wchar_t* text) {
    return Append(text, text ? std::wcslen(text) : 0);
}

std::wstring CCsvWriter::FieldText(const std::wstring& text, BOOL plain) {
    return kvcom::CsvField(text, plain != FALSE);
}

HRESULT CCsvWriter::WriteField(const std::wstring& text) {
    if (FAILED(m_status))
        return m_status;
    std::wstring field;
    try {
        field = FieldText(text, m_plain);
    } catch (const std::exception&) {
        m_status = E_OUTOFMEMORY;
        m_text.clear();
        return m_status;
    }
    return Append(field.data(), field.size());
}

HRESULT CCsvWriter::WriteField(const wchar_t* text) {
    if (FAILED(m_status))
        return m_status;
    try {
        return WriteField(std::wstring(text ? text : L""));
    } catch (const std::exception&) {
        m_status = E_OUTOFMEMORY;
        m_text.clear();
        return m_status;
    }
}

HRESULT CCsvWriter::WriteFieldId(unsigned int stringId) {
    CWString text(stringId);
    return WriteField(text);
}

HRESULT CCsvWriter::WriteSeparator() {
    return Append(m_plain ? L"\t" : L",");
}

HRESULT CCsvWriter::WriteEmptyField() {
    return WriteField(std::wstring());
}

HRESULT CCsvWriter::GetText(BSTR* out) const {
    if (!out)
        return E_POINTER;
    // The old string is freed first, so *out must hold null or a valid BSTR on entry. It stays
    // null on failure, and also with S_OK when the text is empty.
    if (*out)
        ::SysFreeString(*out);
    *out = nullptr;
    if (FAILED(m_status))
        return m_status;
    if (m_text.empty())
        return S_OK;
    if (m_text.size() > std::numeric_limits<UINT>::max() / sizeof(wchar_t))
        return E_OUTOFMEMORY;
    *out = ::SysAllocStringLen(m_text.data(), static_cast<UINT>(m_text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace obdcontrol
