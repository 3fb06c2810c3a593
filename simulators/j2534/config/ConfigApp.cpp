// The simulator's configuration program (its ConfigApplication entry): it
// edits which scenario file the J2534 simulator plays, kept in
// HKLM\Software\Kelvarin\J2534 Simulator, value "Scenario".
//   j2534simcfg.exe              shows a small window to choose the file
//   j2534simcfg.exe /set <path>  stores the path without a window (exit 0 on success)
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include "kvcom/UniqueHandle.h"

#include <string>

namespace {

const wchar_t kKey[] = L"Software\\Kelvarin\\J2534 Simulator";
const wchar_t kValue[] = L"Scenario";
const wchar_t kTitle[] = L"J2534 Vehicle Simulator";

enum : int { IdPath = 100, IdBrowse, IdSave, IdClose };

std::wstring readScenario() {
    wchar_t buf[1024] = {};
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return {};
    return buf;
}

bool writeScenario(const std::wstring& path) {
    kvcom::unique_hkey key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    return RegSetValueExW(key.get(), kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                          DWORD((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring windowText(HWND w) {
    int n = GetWindowTextLengthW(w);
    std::wstring s(size_t(n) + 1, L'\0');
    GetWindowTextW(w, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
}

void browse(HWND owner) {
    HWND edit = GetDlgItem(owner, IdPath);
    wchar_t file[MAX_PATH] = {};
    std::wstring current = windowText(edit);
    if (current.size() < MAX_PATH)
        current.copy(file, current.size());
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = L"Scenario files (*.txt)\0*.txt\0All files\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameW(&ofn))
        SetWindowTextW(edit, file);
}

LRESULT CALLBACK windowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        HINSTANCE inst = reinterpret_cast<CREATESTRUCTW*>(lp)->hInstance;
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int cx,
                        int cy, int id) {
            HWND c =
                CreateWindowExW(cls == std::wstring(L"EDIT") ? WS_EX_CLIENTEDGE : 0, cls, text,
                                WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, w,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        };
        make(L"STATIC", L"Scenario file the simulated vehicle plays:", 0, 10, 10, 420, 18, -1);
        make(L"EDIT", readScenario().c_str(), WS_TABSTOP | ES_AUTOHSCROLL, 10, 32, 340, 22, IdPath);
        make(L"BUTTON", L"Browse...", WS_TABSTOP, 358, 31, 80, 24, IdBrowse);
        make(L"BUTTON", L"Save", WS_TABSTOP | BS_DEFPUSHBUTTON, 272, 68, 80, 24, IdSave);
        make(L"BUTTON", L"Close", WS_TABSTOP, 358, 68, 80, 24, IdClose);
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IdBrowse:
            browse(w);
            return 0;
        case IdSave:
            if (!writeScenario(windowText(GetDlgItem(w, IdPath))))
                MessageBoxW(w, L"The scenario could not be stored in the registry.", kTitle,
                            MB_ICONERROR);
            else
                DestroyWindow(w);
            return 0;
        case IdClose:
            DestroyWindow(w);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int show) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const kvcom::unique_hlocal arguments(argv);
    if (argv && argc == 3 && lstrcmpiW(argv[1], L"/set") == 0)
        return writeScenario(argv[2]) ? 0 : 1;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"KvJ2534SimConfig";
    RegisterClassW(&wc);
    HWND w = CreateWindowW(wc.lpszClassName, kTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                           CW_USEDEFAULT, CW_USEDEFAULT, 460, 140, nullptr, nullptr, inst, nullptr);
    if (!w)
        return 1;
    ShowWindow(w, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(w, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
