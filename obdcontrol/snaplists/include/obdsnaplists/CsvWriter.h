// CCsvWriter: UTF-16 text in a growing buffer, as quoted comma-separated
// fields or plain tab-separated ones; and WriteReportCtrlCsv, which writes a
// whole report list with its column captions into one.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstddef>
#include <string>
#include <vector>

namespace obdcontrol {

class CReportCtrl;

class CCsvWriter {
public:
    static constexpr const wchar_t* kLineEnd = L"\r\n";

    CCsvWriter(int initialBytes, int growthBytes, BOOL plain);
    CCsvWriter(const CCsvWriter&) = delete;
    CCsvWriter& operator=(const CCsvWriter&) = delete;

    // Each write is whole or not at all: when the buffer cannot grow the
    // writer keeps E_OUTOFMEMORY, ignores every later write and GetText
    // answers the failure instead of a text with a piece missing.
    HRESULT Append(const wchar_t* text);
    HRESULT Append(const wchar_t* text, std::size_t length);
    // Quoted shape: quotes doubled, commas, tabs, line breaks and NULs kept
    // inside the quotes. Plain shape: tabs and line breaks become spaces so
    // the field stays in its cell. In both, a text that a spreadsheet would
    // take for a formula gets a leading apostrophe; numbers stay as they are.
    HRESULT WriteField(const wchar_t* text);
    HRESULT WriteField(const std::wstring& text);
    HRESULT WriteFieldId(unsigned int stringId);
    HRESULT WriteSeparator();
    HRESULT WriteEmptyField();
    // Frees *out; null when nothing was written, else a BSTR of the whole
    // text (NULs included).
    HRESULT GetText(BSTR* out) const;
    const wchar_t* LineEnd() const { return kLineEnd; }
    std::size_t Length() const { return m_text.size(); }
    BOOL IsPlain() const { return m_plain; }
    HRESULT Status() const { return m_status; }

    // The field as it is written, without the writer.
    static std::wstring FieldText(const std::wstring& text, BOOL plain);

private:
    bool Reserve(std::size_t addChars);

    BOOL m_plain;
    std::size_t m_growth;
    std::size_t m_capacityBytes = 0;
    std::vector<wchar_t> m_text;
    HRESULT m_status = S_OK;
};

// S_OK, E_POINTER without a list or writer, or the writer's failure.
HRESULT WriteReportCtrlCsv(CReportCtrl* list, CCsvWriter* writer);

// The ECU a list item belongs to, as its ECU ID and ECU Type cells give it;
// empty where the list leaves a row unlabelled.
struct CsvEcuLabel {
    std::wstring id;
    std::wstring type;
};

// WriteReportCtrlCsv of a list whose ECU ID and ECU Type columns are both
// hidden: when its rows belong to more than one ECU, the two columns come
// first in the text with every row's ECU (labels by list item), so the same
// parameter of two ECUs can be told apart; else the list as it is shown.
HRESULT WriteReportCtrlCsvWithEcus(CReportCtrl* list, CCsvWriter* writer,
                                   const std::vector<CsvEcuLabel>& labels,
                                   const std::wstring& idCaption, const std::wstring& typeCaption);

} // namespace obdcontrol
