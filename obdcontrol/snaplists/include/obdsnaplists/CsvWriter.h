// CCsvWriter: UTF-16 text in a growing buffer, as quoted comma-separated
// fields or plain tab-separated ones; and WriteReportCtrlCsv, which writes a
// whole report list with its column captions into one.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstddef>
#include <memory>

class CReportCtrl;

class CCsvWriter {
public:
    static constexpr const wchar_t* kLineEnd = L"\r\n";

    CCsvWriter(int initialBytes, int growthBytes, BOOL plain);
    CCsvWriter(const CCsvWriter&) = delete;
    CCsvWriter& operator=(const CCsvWriter&) = delete;

    void Append(const wchar_t* text);
    void WriteField(const wchar_t* text);
    void WriteFieldId(unsigned int stringId);
    void WriteSeparator();
    void WriteEmptyField();
    // Frees *out; null when nothing was written, else a BSTR of the text.
    HRESULT GetText(BSTR* out) const;
    const wchar_t* LineEnd() const { return kLineEnd; }
    std::size_t Length() const { return m_length; }
    BOOL IsPlain() const { return m_plain; }

private:
    void Grow(std::size_t neededChars);

    BOOL m_plain;
    std::size_t m_growth;
    std::size_t m_capacityBytes;
    std::size_t m_length = 0; // characters written
    std::unique_ptr<wchar_t[]> m_buffer;
};

HRESULT WriteReportCtrlCsv(CReportCtrl* list, CCsvWriter* writer);
