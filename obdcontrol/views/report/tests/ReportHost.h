// A parent window that hosts a report list under test and records every
// WM_NOTIFY it receives, answering chosen codes.
#pragma once

#include "ReportCtrl.h"

#include "kvatlwin/WindowImpl.h"

#include <windows.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace reporttest {

struct Received {
    int code = 0;
    int size = 0; // bytes copied from the record
    ReportNotify notify{};
    ReportEditNotify edit{};
    ReportColumnNotify column{};
};

class HostWindow : public kvatl::CWindowImpl<HostWindow> {
public:
    std::vector<Received> received;
    std::map<int, LRESULT> answers;
    std::function<LRESULT(NMHDR*)> handler; // runs before the answers table

    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& lResult,
                              DWORD) override {
        if (msg != WM_NOTIFY)
            return FALSE;
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        const int code = static_cast<int>(hdr->code);
        if (code > -2048 || code < -2066)
            return FALSE;
        Received r;
        r.code = code;
        switch (code) {
        case kRnBeginEdit:
        case kRnEndEdit:
            std::memcpy(&r.edit, hdr, sizeof(r.edit));
            r.size = sizeof(r.edit);
            break;
        case kRnColumnClick:
        case kRnDividerDblClick:
        case kRnHeaderRightClick:
            std::memcpy(&r.column, hdr, sizeof(r.column));
            r.size = sizeof(r.column);
            break;
        case kRnDispInfo:
        case kRnCellDraw:
        case kRnPreview:
            break;
        default:
            std::memcpy(&r.notify, hdr, sizeof(r.notify));
            r.size = sizeof(r.notify);
            break;
        }
        received.push_back(r);
        lResult = 0;
        if (handler)
            lResult = handler(hdr);
        auto it = answers.find(code);
        if (it != answers.end())
            lResult = it->second;
        return TRUE;
    }

    int Count(int code) const {
        int n = 0;
        for (const auto& r : received)
            n += r.code == code;
        return n;
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& r : received)
            codes.push_back(r.code);
        return codes;
    }
};

inline void Pump(int ms = 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        MSG m;
        while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
        if (ms > 0)
            ::Sleep(5);
    } while (std::chrono::steady_clock::now() < until);
}

// A top-level host with one report list filling it.
struct Fixture {
    HostWindow host;
    CReportCtrl list;

    explicit Fixture(DWORD style = 0, int width = 420, int height = 300) {
        Create(list, style, width, height);
    }
    template <class List> void Create(List& l, DWORD style, int width, int height) {
        host.Create(nullptr, RECT{40, 40, 40 + width, 40 + height}, "report host",
                    WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
        RECT rc{};
        ::GetClientRect(host.m_hWnd, &rc);
        l.Create(host.m_hWnd, rc, nullptr, WS_CHILD | WS_VISIBLE | style, 0, 77);
        ::SendMessageW(l.m_hWnd, WM_SETFONT,
                       reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        Pump();
    }
    ~Fixture() {
        if (list.m_hWnd && ::IsWindow(list.m_hWnd))
            ::DestroyWindow(list.m_hWnd);
        if (host.m_hWnd && ::IsWindow(host.m_hWnd))
            ::DestroyWindow(host.m_hWnd);
        Pump();
    }

    // Columns 0..n-1 shown in order, each width wide.
    void AddColumns(int n, int width = 100) {
        for (int i = 0; i < n; ++i) {
            ReportColumn c;
            c.caption = std::wstring(L"Col ") + std::to_wstring(i);
            c.width = width;
            list.InsertColumn(i, c);
            list.ActivateColumn(i, i);
        }
    }
    void AddRows(int n, const wchar_t* prefix = L"Row ") {
        for (int i = 0; i < n; ++i)
            list.AddItem((std::wstring(prefix) + std::to_wstring(i)).c_str());
    }
};

} // namespace reporttest
