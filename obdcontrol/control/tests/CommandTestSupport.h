// What the command tests watch of the control's window: the private
// messages that reach it (posted or sent), the popup it tracks, and a
// dialog of its own answered from a second thread as a user would.
#pragma once

#include "ControlTestSupport.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>

namespace obdtest {

// Subclasses the control's window and records every private message
// (1124..1206) that its window procedure receives.
class MessageSpy {
public:
    explicit MessageSpy(HWND window) : m_window(window) {
        Spies()[window] = this;
        m_previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~MessageSpy() {
        ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        Spies().erase(m_window);
    }
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;

    struct Seen {
        UINT msg;
        WPARAM wParam;
    };
    std::vector<Seen> Messages() const { return m_seen; }
    bool Saw(UINT msg) const {
        for (const Seen& s : m_seen)
            if (s.msg == msg)
                return true;
        return false;
    }
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (const Seen& s : m_seen)
            ids.push_back(s.msg);
        return ids;
    }
    void Clear() { m_seen.clear(); }

private:
    static std::map<HWND, MessageSpy*>& Spies() {
        static std::map<HWND, MessageSpy*> spies;
        return spies;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        MessageSpy* self = Spies()[w];
        if (msg >= WM_USER + 100 && msg <= WM_USER + 182)
            self->m_seen.push_back({msg, wp});
        return ::CallWindowProcW(self->m_previous, w, msg, wp, lp);
    }

    HWND m_window;
    WNDPROC m_previous = nullptr;
    std::vector<Seen> m_seen;
};

struct PopupItem {
    UINT id;
    std::wstring text;
    bool grayed;
    bool checked;
};

// Runs `open` (which tracks a popup) while a second thread reads the popup
// and closes it. Empty when no popup appeared.
inline std::vector<PopupItem> ReadPopup(HWND control, const std::function<void()>& open) {
    std::vector<PopupItem> items;
    std::thread reader([&] {
        HWND menu = nullptr;
        for (int i = 0; i < 150 && !menu; ++i) {
            ::Sleep(10);
            menu = ::FindWindowW(L"#32768", nullptr);
            if (menu && !::IsWindowVisible(menu))
                menu = nullptr;
        }
        if (!menu)
            return;
        HMENU popup = reinterpret_cast<HMENU>(::SendMessageW(menu, 0x01E1, 0, 0));
        for (int i = 0; popup && i < ::GetMenuItemCount(popup); ++i) {
            wchar_t text[128] = {};
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE;
            info.dwTypeData = text;
            info.cch = 127;
            ::GetMenuItemInfoW(popup, i, TRUE, &info);
            items.push_back({info.wID, text, (info.fState & MFS_GRAYED) != 0,
                             (info.fState & MFS_CHECKED) != 0});
        }
        ::PostMessageW(control, WM_CANCELMODE, 0, 0);
    });
    open();
    reader.join();
    return items;
}

inline const PopupItem* FindItem(const std::vector<PopupItem>& items, UINT id) {
    for (const PopupItem& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Waits on a second thread for a visible dialog with this caption, runs
// `answer` on it there and remembers whether it came.
class DialogAnswerer {
public:
    DialogAnswerer(std::wstring caption, std::function<void(HWND)> answer)
        : m_caption(std::move(caption)), m_answer(std::move(answer)), m_thread([this] { Run(); }) {}
    ~DialogAnswerer() {
        m_stop = true;
        m_thread.join();
    }
    int Answered() const { return m_answered; }

private:
    void Run() {
        HWND last = nullptr;
        while (!m_stop) {
            HWND d = ::FindWindowW(L"#32770", m_caption.c_str());
            if (d && d != last && ::IsWindowVisible(d)) {
                last = d;
                m_answer(d);
                ++m_answered;
            }
            ::Sleep(20);
        }
    }
    std::wstring m_caption;
    std::function<void(HWND)> m_answer;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

inline constexpr wchar_t kSelectEcusCaption[] = L"Ruveru DUD AZ - Select ECUs";
inline constexpr wchar_t kTriggerSetupCaption[] = L"Trigger Setup";
inline constexpr int kEcuList = 170;

// The rows of the Select ECUs list as the screen shows them: each row's
// check box (its edge colour) as a band of lines, checked when the green
// mark shows in it.
struct EcuRow {
    int top, bottom;
    bool checked;
};

inline std::vector<EcuRow> ReadEcuRows(HWND list) {
    constexpr COLORREF kBoxEdge = RGB(70, 70, 160);
    constexpr COLORREF kCheckInk = RGB(0, 128, 0);
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rc{};
    ::GetClientRect(list, &rc);
    // The rows start under the header (its check column shows a box too).
    int first = 0;
    if (HWND header = ::GetWindow(list, GW_CHILD)) {
        RECT hr{};
        ::GetWindowRect(header, &hr);
        ::MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&hr), 2);
        first = std::max(0, static_cast<int>(hr.bottom));
    }
    HDC dc = ::GetDC(list);
    std::vector<EcuRow> rows;
    bool inRow = false;
    for (int y = first; y < rc.bottom; ++y) {
        bool edge = false, ink = false;
        for (int x = 0; x < 40 && x < rc.right; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            edge = edge || c == kBoxEdge;
            ink = ink || c == kCheckInk;
        }
        if (edge && !inRow)
            rows.push_back({y, y, false});
        if (edge) {
            rows.back().bottom = y;
            rows.back().checked = rows.back().checked || ink;
        }
        inRow = edge;
    }
    ::ReleaseDC(list, dc);
    return rows;
}

// The rows once the list has painted them (two equal reads in a row).
inline std::vector<EcuRow> StableEcuRows(HWND list) {
    std::vector<EcuRow> last = ReadEcuRows(list);
    for (int i = 0; i < 100; ++i) {
        ::Sleep(30);
        std::vector<EcuRow> now = ReadEcuRows(list);
        const bool same = now.size() == last.size() &&
                          std::equal(now.begin(), now.end(), last.begin(), [](auto& a, auto& b) {
                              return a.top == b.top && a.checked == b.checked;
                          });
        if (same && !now.empty())
            return now;
        last = now;
    }
    return last;
}

// The check states of the Select ECUs dialog's rows, in order.
inline std::vector<bool> EcuChecks(HWND dialog) {
    std::vector<bool> checks;
    for (const EcuRow& row : StableEcuRows(::GetDlgItem(dialog, kEcuList)))
        checks.push_back(row.checked);
    return checks;
}

// A user's click on the row when its state differs from the one wanted.
inline void SetEcuCheck(HWND dialog, int index, bool checked) {
    HWND list = ::GetDlgItem(dialog, kEcuList);
    const std::vector<EcuRow> rows = StableEcuRows(list);
    if (index >= static_cast<int>(rows.size()) || rows[index].checked == checked)
        return;
    RECT rc{};
    ::GetClientRect(list, &rc);
    const LPARAM at = MAKELPARAM(rc.right - 40, (rows[index].top + rows[index].bottom) / 2);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(list, WM_LBUTTONUP, 0, at);
}

inline bool IsDirty(IObdControl* control) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    return SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, persist.put_void())) &&
           persist->IsDirty() == S_OK;
}

} // namespace obdtest
