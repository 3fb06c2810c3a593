// CHotKeyPane: the pane under the live screen that lists the active
// sub-application's hot keys in three columns (keys, function, description).
// A "Static" window under its own class name, holding a report list.
#pragma once

#include <windows.h>

#include "VciApplications.h"

#include "kvatlwin/GdiHolder.h"

namespace scan {

class CHotKeyPane {
public:
    static constexpr int kId = 139;
    static constexpr COLORREF kBackground = RGB(255, 255, 206);

    explicit CHotKeyPane(const subapp::VciApplicationList& applications)
        : m_applications(applications) {}
    ~CHotKeyPane() { Destroy(); }
    CHotKeyPane(const CHotKeyPane&) = delete;
    CHotKeyPane& operator=(const CHotKeyPane&) = delete;

    bool Create(HWND parent);
    void Destroy();
    HWND Window() const { return m_hWnd; }
    HWND List() const { return m_list; }

    // Lists the hot keys of the application for sub-application id; an id
    // the list lacks empties the pane.
    void ShowHotKeys(long id);
    void ClearList();

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l);
    void fillList(const subapp::VciApplication& application);

    const subapp::VciApplicationList& m_applications;
    HWND m_hWnd = nullptr;
    HWND m_list = nullptr;
    kvatl::unique_hfont m_font;
};

} // namespace scan
