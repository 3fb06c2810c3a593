// What the command tests watch of the control's window: the private
// messages that reach it (posted or sent), the popup it tracks, and a
// dialog of its own answered from a second thread as a user would.
#pragma once

#include "ControlTestSupport.h"

#include <commctrl.h>

#include <functional>
#include <map>

namespace obdtest {

// Subclasses the control's window and records every private message
// (1124..1206) that its window procedure receives.
class MessageSpy {
public:
    explicit MessageSpy(HWND window) : window_(window) {
        Spies()[window] = this;
        previous_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~MessageSpy() {
        ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        Spies().erase(window_);
    }
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;

    struct Seen {
        UINT msg;
        WPARAM wParam;
    };
    std::vector<Seen> Messages() const { return seen_; }
    bool Saw(UINT msg) const {
        for (const Seen& s : seen_)
            if (s.msg == msg)
                return true;
        return false;
    }
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (const Seen& s : seen_)
            ids.push_back(s.msg);
        return ids;
    }
    void Clear() { seen_.clear(); }

private:
    static std::map<HWND, MessageSpy*>& Spies() {
        static std::map<HWND, MessageSpy*> spies;
        return spies;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        MessageSpy* self = Spies()[w];
        if (msg >= WM_USER + 100 && msg <= WM_USER + 182)
            self->seen_.push_back({msg, wp});
        return ::CallWindowProcW(self->previous_, w, msg, wp, lp);
    }

    HWND window_;
    WNDPROC previous_ = nullptr;
    std::vector<Seen> seen_;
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
        : caption_(std::move(caption)), answer_(std::move(answer)), thread_([this] { Run(); }) {}
    ~DialogAnswerer() {
        stop_ = true;
        thread_.join();
    }
    int Answered() const { return answered_; }

private:
    void Run() {
        HWND last = nullptr;
        while (!stop_) {
            HWND d = ::FindWindowW(L"#32770", caption_.c_str());
            if (d && d != last && ::IsWindowVisible(d)) {
                last = d;
                answer_(d);
                ++answered_;
            }
            ::Sleep(20);
        }
    }
    std::wstring caption_;
    std::function<void(HWND)> answer_;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

inline constexpr wchar_t kSelectEcusCaption[] = L"Ruveru DUD AZ - Select ECUs";
inline constexpr wchar_t kTriggerSetupCaption[] = L"Trigger Setup";
inline constexpr int kEcuList = 1010;

// The check states of the Select ECUs dialog's lines, in order.
inline std::vector<bool> EcuChecks(HWND dialog) {
    HWND list = ::GetDlgItem(dialog, kEcuList);
    std::vector<bool> checks;
    const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        checks.push_back(((::SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK) &
                           LVIS_STATEIMAGEMASK) >>
                          12) == 2);
    return checks;
}

inline void SetEcuCheck(HWND dialog, int index, bool checked) {
    LVITEMW state{};
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    ::SendMessageW(::GetDlgItem(dialog, kEcuList), LVM_SETITEMSTATE, index,
                   reinterpret_cast<LPARAM>(&state));
}

inline bool IsDirty(IObdControl* control) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    return SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, persist.put_void())) &&
           persist->IsDirty() == S_OK;
}

} // namespace obdtest
