#include "RIViewerControl.h"

#include "kvatlwin/GdiHolder.h"
#include "kvcom/UniqueHandle.h"

#include <new>
#include <cwchar>
#include <optional>

namespace kvriviewer {

namespace {

std::optional<DWORD> ReadDword(const wchar_t* name) {
    kvcom::unique_hkey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0, size = sizeof value, type = 0;
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                           &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

std::optional<std::wstring> ReadText(const wchar_t* name) {
    kvcom::unique_hkey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD size = 0, type = 0;
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                           &size) != ERROR_SUCCESS)
        return std::nullopt;
    text.resize(::wcsnlen(text.c_str(), text.size()));
    return text;
}

void Log(const std::wstring& line) {
    const std::wstring path = ReadText(L"Log").value_or(std::wstring());
    if (path.empty())
        return;
    const kvcom::unique_handle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    const std::wstring text = L"viewer " + line + L"\r\n";
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                            nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                          bytes, nullptr, nullptr);
    DWORD done = 0;
    ::WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr);
}

// The HRESULT the test asked this slot to answer, if any.
std::optional<HRESULT> Injected(int slot) {
    if (std::optional<DWORD> value = ReadDword((L"Fail" + std::to_wstring(slot)).c_str()))
        return static_cast<HRESULT>(*value);
    return std::nullopt;
}

std::wstring Quote(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

} // namespace

CRIViewerControl::CRIViewerControl() {
    SetInitialExtentPixels(SIZE{400, 300});
    m_view = L"No vehicle chosen";
}

HRESULT CRIViewerControl::CreateScripted(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    kvcom::com_ptr<CRIViewerControl> control;
    HRESULT hr = Create(control);
    if (FAILED(hr))
        return hr;
    const std::optional<DWORD> offered = ReadDword(L"Interface");
    control->m_offersInterface = !offered || *offered != 0;
    if (!control->m_offersInterface)
        control->m_view = L"This viewer offers no repair-information interface";
    Log(control->m_offersInterface ? L"created" : L"created without interface");
    return control->QueryInterface(iid, out);
}

kvatl::CWndClassInfo& CRIViewerControl::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"KvAshgroveRIViewerWindow"}};
    return info;
}

STDMETHODIMP CRIViewerControl::ShowVehicle(long year, long makeId, long modelId,
                                           long genericModelId, BSTR category) {
    try {
        const std::wstring kind = category ? category : L"";
        Log(L"7 " + std::to_wstring(year) + L"," + std::to_wstring(makeId) + L"," +
            std::to_wstring(modelId) + L"," + std::to_wstring(genericModelId) + L"," + Quote(kind));
        if (std::optional<HRESULT> injected = Injected(7))
            return *injected;
        m_state = kind + L";" + std::to_wstring(year) + L";" + std::to_wstring(makeId) + L";" +
                  std::to_wstring(modelId) + L";" + std::to_wstring(genericModelId);
        ShowView(kind + L" information of " + std::to_wstring(year) + L", make " +
                 std::to_wstring(makeId) + L", model " + std::to_wstring(modelId) +
                 L", generic model " + std::to_wstring(genericModelId));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CRIViewerControl::GetState(BSTR* state) {
    if (!state)
        return E_POINTER;
    *state = nullptr;
    try {
        const std::wstring answer = ReadText(L"State11").value_or(m_state);
        Log(L"11 " + Quote(answer));
        if (std::optional<HRESULT> injected = Injected(11))
            return *injected;
        *state = ::SysAllocStringLen(answer.data(), static_cast<UINT>(answer.size()));
        return *state ? S_OK : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CRIViewerControl::RestoreState(BSTR state) {
    try {
        const std::wstring text(state ? state : L"", state ? ::SysStringLen(state) : 0);
        Log(L"12 " + Quote(text));
        if (std::optional<HRESULT> injected = Injected(12))
            return *injected;
        m_state = text;
        ShowView(L"Restored view: " + text);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void CRIViewerControl::ShowView(const std::wstring& line) {
    m_view = line;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CRIViewerControl::OnBeforeClose() {
    Log(L"closed");
}

HRESULT CRIViewerControl::OnDraw(const kvatl::DrawInfo& di) {
    RECT rc = di.bounds;
    kvatl::unique_hbrush back(::CreateSolidBrush(RGB(236, 242, 250)));
    ::FillRect(di.hdc, &rc, back.get());
    kvatl::unique_hbrush band(::CreateSolidBrush(RGB(40, 70, 130)));
    RECT title{rc.left, rc.top, rc.right, rc.top + 28};
    ::FillRect(di.hdc, &title, band.get());
    ::FrameRect(di.hdc, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SetBkMode(di.hdc, TRANSPARENT);
    ::SetTextColor(di.hdc, RGB(255, 255, 255));
    RECT line = title;
    line.left += 8;
    ::DrawTextW(di.hdc, L"Ashgrove Repair Information (stand-in)", -1, &line,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    ::SetTextColor(di.hdc, RGB(0, 0, 0));
    RECT body{rc.left + 8, title.bottom + 8, rc.right - 8, rc.bottom - 8};
    ::DrawTextW(di.hdc, m_view.c_str(), -1, &body, DT_LEFT | DT_TOP | DT_WORDBREAK);
    return S_OK;
}

} // namespace kvriviewer
