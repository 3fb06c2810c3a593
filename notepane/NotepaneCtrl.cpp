#include "NotepaneCtrl.h"

#include "NotepaneLook.h"
#include "NotepaneStreamIo.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvcom/TextConversion.h"

namespace notepane {
namespace {

constexpr wchar_t kProgId[] = L"Darnovel.NotepaneCtrl";
constexpr long kNoteDataType = 3;
constexpr long kExportText = 2;

HRESULT NoteError(ErrNotepaneCtrl code, UINT textId) {
    return kvcom::setErrorDescription(static_cast<HRESULT>(0x80000000u | code), textId);
}

HRESULT CopyOut(const wchar_t* text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ::SysAllocString(text ? text : L"");
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CopyOut(const NoteString& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!text)
        return S_OK;
    *out = ::SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

NoteString FromBstr(BSTR value) {
    return value ? std::wstring(value, ::SysStringLen(value)) : std::wstring();
}

NoteString LoadText(UINT id) {
    std::wstring text;
    if (!kvcom::loadString(id, text))
        return std::nullopt;
    return text;
}

HRESULT LocalNow(DATE& now) {
    SYSTEMTIME local;
    ::GetLocalTime(&local);
    return ::SystemTimeToVariantTime(&local, &now) ? S_OK : E_FAIL;
}

} // namespace

CNotepaneCtrl::CNotepaneCtrl() {
    NotepaneLook::AddInstance();
    // The defaults exist before any window, so a host that loads or sets the
    // note first keeps it when the window is made.
    SetDefaultTexts();
    StampTime();
}

CNotepaneCtrl::~CNotepaneCtrl() {
    NotepaneLook::ReleaseInstance();
}

HRESULT CNotepaneCtrl::AdviseHostSink(IUnknown* sink) {
    if (!sink)
        return S_OK;
    DWORD cookie = 0;
    return point(0).Advise(sink, &cookie);
}

void CNotepaneCtrl::SetDefaultTexts() {
    m_progId = std::wstring(kProgId);
    m_recordType = LoadText(IDS_NOTEPANE_RECORD_TYPE);
    m_maker = LoadText(IDS_NOTEPANE_MAKER);
    m_equipment = LoadText(IDS_NOTEPANE_EQUIPMENT);
    m_technician = std::wstring();
    m_notes = std::wstring();
    m_auxiliary = std::wstring();
    m_note = std::wstring();
}

void CNotepaneCtrl::StampTime() {
    DATE now = 0;
    if (SUCCEEDED(LocalNow(now)))
        m_timeStamp = now;
}

// ---- The edit ----------------------------------------------------------------

std::wstring CNotepaneCtrl::GetEditText() const {
    if (!m_edit)
        return m_note ? *m_note : std::wstring();
    const int length = ::GetWindowTextLengthA(m_edit);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    const int got = ::GetWindowTextA(m_edit, text.data(), static_cast<int>(text.size()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return kvcom::toWide(text);
}

void CNotepaneCtrl::RefreshNoteText() {
    m_note = GetEditText();
}

void CNotepaneCtrl::ShowText() {
    if (!m_edit)
        return;
    const std::string text = m_note ? kvcom::toAnsi(*m_note) : std::string();
    m_showing = true;
    ::SetWindowTextA(m_edit, text.c_str());
    m_showing = false;
}

bool CNotepaneCtrl::EditSelection(DWORD& start, DWORD& end) const {
    if (!m_edit)
        return false;
    start = end = 0;
    ::SendMessageA(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return static_cast<long>(start) >= 0 && static_cast<long>(end) >= 0 && end > start;
}

void CNotepaneCtrl::OnInitDialog() {
    m_edit = ::GetDlgItem(m_hWnd, IDC_NOTEPANE_EDIT);
    if (!m_edit)
        return;
    ::SendMessageA(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(NotepaneLook::TextFont()), TRUE);
    ::SendMessageA(m_edit, EM_SETREADONLY, m_readOnly != 0, 0);
    ShowText();
    OnSize();
}

void CNotepaneCtrl::OnSize() {
    if (!m_edit)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::MoveWindow(m_edit, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

void CNotepaneCtrl::OnEditChange() {
    if (m_showing)
        return;
    if (!m_modified) {
        m_modified = true;
        SendOnDataChange();
    }
    point(0).fire(NOTEEV_OnDataChange);
}

BOOL CNotepaneCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& lResult, DWORD mapId) {
    if (mapId == 0) {
        switch (msg) {
        case WM_INITDIALOG:
            try {
                OnInitDialog();
                lResult = TRUE;
            } catch (...) {
                lResult = FALSE;
            }
            return TRUE;
        case WM_SIZE:
            OnSize();
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (reinterpret_cast<HWND>(lParam) == m_edit && m_edit) {
                HDC dc = reinterpret_cast<HDC>(wParam);
                ::SetTextColor(dc, GetNotepaneTextColor());
                ::SetBkColor(dc, GetNotepaneBackColor());
                lResult = reinterpret_cast<LRESULT>(NotepaneLook::BackBrush());
                return TRUE;
            }
            break;
        case WM_COMMAND:
            // EN_UPDATE comes with every EN_CHANGE: one event per change.
            if (LOWORD(wParam) == IDC_NOTEPANE_EDIT && HIWORD(wParam) == EN_CHANGE) {
                OnEditChange(); // sends and fires only: nothing that throws
                lResult = 0;
                return TRUE;
            }
            break;
        default:
            break;
        }
    }
    return CComCompositeControl<CNotepaneCtrl>::ProcessWindowMessage(hWnd, msg, wParam, lParam,
                                                                     lResult, mapId);
}

// ---- INotepaneCtrl -----------------------------------------------------------

STDMETHODIMP CNotepaneCtrl::get_Technician(BSTR* value) {
    try {
        return CopyOut(m_technician, value);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::put_Technician(BSTR value) {
    try {
        m_technician = FromBstr(value);
        return S_OK;
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::get_ReadOnly(long* value) {
    if (!value)
        return E_POINTER;
    *value = m_readOnly;
    return S_OK;
}

STDMETHODIMP CNotepaneCtrl::put_ReadOnly(long value) {
    m_readOnly = value;
    if (m_edit)
        ::SendMessageA(m_edit, EM_SETREADONLY, value != 0, 0);
    return S_OK;
}

STDMETHODIMP CNotepaneCtrl::Clear() {
    try {
        if (m_edit)
            ::SendMessageA(m_edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
        m_technician.reset();
        m_notes.reset();
        m_note.reset();
        StampTime();
        ShowText();
        return S_OK;
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::get_Notes(BSTR* value) {
    try {
        if (!value)
            return E_POINTER;
        RefreshNoteText();
        return CopyOut(m_note, value);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::put_Notes(BSTR value) {
    try {
        m_note = FromBstr(value);
        ShowText();
        m_modified = false;
        return S_OK;
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::get_AllowResize(long* value) {
    if (!value)
        return E_POINTER;
    *value = m_allowResize;
    return S_OK;
}

STDMETHODIMP CNotepaneCtrl::put_AllowResize(long value) {
    m_allowResize = value;
    return S_OK;
}

// ---- IDiagnosticResult, IDiagnosticInfo --------------------------------------

STDMETHODIMP CNotepaneCtrl::GetProgID(BSTR* value) {
    try {
        return CopyOut(m_progId, value);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::GetDescription(BSTR* value) {
    try {
        return CopyOut(GetEditText().c_str(), value);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::GetTimeStamp(DATE* value) {
    if (!value)
        return E_POINTER;
    // Local time, as the control's own stamps and the other records of a file.
    if (m_timeStamp == 0 && FAILED(LocalNow(m_timeStamp)))
        return E_FAIL;
    *value = m_timeStamp;
    return S_OK;
}

STDMETHODIMP CNotepaneCtrl::GetRecordType(BSTR* value) {
    try {
        return CopyOut(m_recordType, value);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::GetEquipmentID(BSTR* value) {
    try {
        return CopyOut(m_equipment, value);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::GetEquipmentMfg(BSTR* value) {
    try {
        return CopyOut(m_maker, value);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::GetReserved(BSTR*) {
    return E_NOTIMPL;
}

STDMETHODIMP CNotepaneCtrl::GetAuxiliaryInfo(BSTR* value) {
    try {
        return CopyOut(m_auxiliary, value);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::GedAdaze(BSTR* note) {
    try {
        return CopyOut(GetEditText().c_str(), note);
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::SedAdaze(BSTR note) {
    try {
        m_notes = FromBstr(note);
        return S_OK;
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::GetRecordDataType(long* type) {
    if (!type)
        return E_POINTER;
    *type = kNoteDataType;
    return S_OK;
}

STDMETHODIMP CNotepaneCtrl::SetRecordDataType(long type) {
    return type == kNoteDataType ? S_OK : E_INVALIDARG;
}

// ---- IDiagnosticPrint --------------------------------------------------------

STDMETHODIMP CNotepaneCtrl::BeginPrint() {
    try {
        m_print.Begin(kvcom::toAnsi(GetEditText()));
        return S_OK;
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::EndPrint() {
    m_print.End();
    return S_OK;
}

STDMETHODIMP CNotepaneCtrl::PrintPage(OLE_HANDLE handle, long page, long, long left, long top,
                                      long right, long bottom, short* morePages,
                                      long* bottomReached) {
    try {
        if (!morePages || !bottomReached)
            return E_POINTER;
        *morePages = 0;
        *bottomReached = top;
        HDC dc = reinterpret_cast<HDC>(static_cast<UINT_PTR>(handle));
        if (!dc)
            return NoteError(E_NOTE_PANE_INVALID_PRINT_DC, IDS_NOTEPANE_INVALID_DC);
        const int technology = ::GetDeviceCaps(dc, TECHNOLOGY);
        if (technology != DT_RASDISPLAY && technology != DT_RASPRINTER)
            return NoteError(E_NOTE_PANE_INVALID_PRINT_DC, IDS_NOTEPANE_INVALID_DC);
        if (page < 0)
            return NoteError(E_NOTE_PANE_INVALID_PRINT_PAGE, IDS_NOTEPANE_INVALID_PAGE);
        const bool downwardPositive = top > 0;
        if (left > right || (downwardPositive && top > bottom) ||
            (!downwardPositive && top < bottom))
            return NoteError(E_NOTE_PANE_INVALID_PRINT_POSITION, IDS_NOTEPANE_INVALID_POSITION);
        HGDIOBJ previous = ::SelectObject(dc, NotepaneLook::PrintFont());
        const RECT rect{left, top, right, bottom};
        const PrintedPage printed = m_print.Print(dc, page, rect);
        if (previous)
            ::SelectObject(dc, previous);
        *morePages = printed.more ? -1 : 0;
        *bottomReached = printed.bottom;
        return S_OK;
    }
    CATCH_RETURN();
}

// ---- IDiagnosticExport -------------------------------------------------------

STDMETHODIMP CNotepaneCtrl::GetExportFormats(VARIANT* formats) {
    try {
        if (!formats)
            return E_POINTER;
        ::VariantClear(formats);
        SAFEARRAY* array = ::SafeArrayCreateVector(VT_I4, 0, 1);
        if (!array)
            return E_OUTOFMEMORY;
        RefreshNoteText();
        DWORD start = 0, end = 0;
        LONG format = !m_note->empty() && EditSelection(start, end) ? kExportText : 0;
        LONG index = 0;
        HRESULT hr = ::SafeArrayPutElement(array, &index, &format);
        if (FAILED(hr)) {
            ::SafeArrayDestroy(array);
            return hr;
        }
        formats->vt = VT_ARRAY | VT_I4;
        formats->parray = array;
        return S_OK;
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::Export(long format, VARIANT* data) {
    try {
        if (format != kExportText)
            return E_FAIL;
        if (!data)
            return E_POINTER;
        ::VariantClear(data);
        RefreshNoteText();
        if (m_note->empty() || !m_edit) {
            data->vt = VT_ERROR;
            data->scode = DISP_E_PARAMNOTFOUND;
            return S_OK;
        }
        std::wstring text = *m_note;
        DWORD start = 0, end = 0;
        if (EditSelection(start, end)) {
            const int length = ::GetWindowTextLengthA(m_edit);
            std::string ansi(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
            const int got = ::GetWindowTextA(m_edit, ansi.data(), static_cast<int>(ansi.size()));
            if (got <= 0) {
                data->vt = VT_ERROR;
                data->scode = DISP_E_PARAMNOTFOUND;
                return S_OK;
            }
            ansi.resize(static_cast<std::size_t>(got));
            // The selection counts characters of the ANSI text.
            const std::wstring wide = kvcom::toWide(ansi);
            text = wide.substr(std::min<std::size_t>(start, wide.size()), end - start);
        }
        data->vt = VT_BSTR;
        data->bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!data->bstrVal) {
            data->vt = VT_EMPTY;
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
    CATCH_RETURN();
}

// ---- IPersistStreamInit ------------------------------------------------------

STDMETHODIMP CNotepaneCtrl::IsDirty() {
    try {
        RefreshNoteText();
        const std::wstring saved = m_saved ? *m_saved : std::wstring();
        return *m_note == saved ? S_FALSE : S_OK;
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::InitNew() {
    m_notes.reset();
    m_equipment.reset();
    m_auxiliary.reset();
    m_note.reset();
    m_saved.reset();
    m_modified = false;
    m_timeStamp = 0;
    return S_OK;
}

STDMETHODIMP CNotepaneCtrl::Save(IStream* stream, BOOL) {
    try {
        if (!stream)
            return E_POINTER;
        RefreshNoteText();
        NoteFields fields{m_progId, m_notes,     m_timeStamp, m_recordType,
                          m_maker,  m_equipment, m_auxiliary, m_note};
        // Every write is checked: a full disk must not pass for a saved note.
        if (FAILED(WriteNoteStream(stream, fields)))
            return NoteError(E_NOTE_PANE_SAVE_FAILED, IDS_NOTEPANE_SAVE_FAILED);
        m_saved = m_note;
        m_modified = false;
        return S_OK;
    }
    CATCH_RETURN();
}

STDMETHODIMP CNotepaneCtrl::Load(IStream* stream) {
    try {
        if (!stream)
            return E_POINTER;
        NoteFields fields;
        switch (ReadNoteStream(stream, fields)) {
        case NoteLoad::Ok:
            break;
        case NoteLoad::BadVersion:
            return NoteError(E_NOTE_PANE_INVALID_VERSION, IDS_NOTEPANE_INVALID_VERSION);
        default:
            return NoteError(E_NOTE_PANE_LOADFAILED, IDS_NOTEPANE_LOAD_FAILED);
        }
        // Read whole, committed at once: a bad stream changes nothing.
        m_notes = std::move(fields.notes);
        m_timeStamp = fields.timeStamp;
        m_equipment = std::move(fields.equipment);
        m_auxiliary = std::move(fields.auxiliary);
        m_note = std::move(fields.note);
        m_saved = m_note;
        ShowText();
        m_modified = false;
        return S_OK;
    }
    CATCH_RETURN();
}

} // namespace notepane
