// Message maps without macros: an object answers ProcessWindowMessage for a
// map number; MessageMap<T> is a table of entries tried in order for that
// number. A handler gets bHandled = TRUE; clearing it lets the search go on.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <olectl.h>

#include <functional>
#include <utility>
#include <vector>

namespace kvatl {

// Reflected notifications arrive at the child as OCM__BASE (0x2000) + the
// original number; the OCM_* numbers come from <olectl.h>.
static_assert(OCM__BASE == 0x2000);

// Anything that can answer messages for a map number: windows, and objects
// that own windows and take the messages their children leave unhandled.
class CMessageMap {
public:
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId) = 0;

protected:
    ~CMessageMap() = default;
};

// Sends a notification that names a child back to that child as
// OCM__BASE + msg. bHandled is cleared when no child is concerned.
LRESULT ReflectNotification(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
// For a reflected number: the window's DefWindowProc under the original one.
BOOL DefaultReflectionHandler(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

template <class T> class MessageMap {
public:
    using MessageHandler = LRESULT (T::*)(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    using CommandHandler = LRESULT (T::*)(WORD code, WORD id, HWND hWndCtl, BOOL& bHandled);
    using NotifyHandler = LRESULT (T::*)(int idCtrl, LPNMHDR pnmh, BOOL& bHandled);
    // A raw entry: returns TRUE when it handled the message (lResult set).
    using Entry = std::function<BOOL(T& self, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                     LRESULT& lResult)>;
    // Yields the object whose map is chained to (null: skip).
    using ChainTarget = std::function<CMessageMap*(T& self)>;

    // Following entries belong to the alternate map with this number.
    MessageMap& Alt(DWORD mapId) {
        m_current = mapId;
        return *this;
    }

    MessageMap& Message(UINT msg, MessageHandler h) { return MessageRange(msg, msg, h); }
    MessageMap& MessageRange(UINT first, UINT last, MessageHandler h) {
        return Add([=](T& self, HWND, UINT m, WPARAM w, LPARAM l, LRESULT& r) -> BOOL {
            if (m < first || m > last)
                return FALSE;
            BOOL handled = TRUE;
            r = (self.*h)(m, w, l, handled);
            return handled;
        });
    }

    // WM_COMMAND by id (any code), by id and code, by code alone, or by id range.
    MessageMap& Command(WORD id, CommandHandler h) { return CommandMatch(h, id, id, -1); }
    MessageMap& Command(WORD id, WORD code, CommandHandler h) {
        return CommandMatch(h, id, id, code);
    }
    MessageMap& CommandCode(WORD code, CommandHandler h) {
        return CommandMatch(h, 0, 0xFFFF, code);
    }
    MessageMap& CommandRange(WORD first, WORD last, CommandHandler h) {
        return CommandMatch(h, first, last, -1);
    }

    // WM_NOTIFY by control id and code, by id, by code, or by id range.
    MessageMap& Notify(int id, int code, NotifyHandler h) {
        return NotifyMatch(h, true, id, id, true, code);
    }
    MessageMap& NotifyId(int id, NotifyHandler h) { return NotifyMatch(h, true, id, id, false, 0); }
    MessageMap& NotifyCode(int code, NotifyHandler h) {
        return NotifyMatch(h, false, 0, 0, true, code);
    }
    MessageMap& NotifyRange(int first, int last, NotifyHandler h) {
        return NotifyMatch(h, true, first, last, false, 0);
    }

    // Offers the message, unchanged, to another object's map with that number.
    MessageMap& Chain(ChainTarget target, DWORD mapId = 0) {
        return Add([=](T& self, HWND hWnd, UINT m, WPARAM w, LPARAM l, LRESULT& r) -> BOOL {
            CMessageMap* to = target(self);
            return to ? to->ProcessWindowMessage(hWnd, m, w, l, r, mapId) : FALSE;
        });
    }
    // Chains to a member that is itself a message map (a contained object).
    template <class M> MessageMap& ChainMember(M T::*member, DWORD mapId = 0) {
        return Chain([member](T& self) -> CMessageMap* { return &(self.*member); }, mapId);
    }
    // Chains to a base class's map, called non-virtually.
    template <class B> MessageMap& ChainBase(DWORD mapId = 0) {
        return Add([=](T& self, HWND hWnd, UINT m, WPARAM w, LPARAM l, LRESULT& r) -> BOOL {
            return self.B::ProcessWindowMessage(hWnd, m, w, l, r, mapId);
        });
    }

    MessageMap& ReflectNotifications() {
        return Add([](T&, HWND hWnd, UINT m, WPARAM w, LPARAM l, LRESULT& r) -> BOOL {
            BOOL handled = TRUE;
            r = ReflectNotification(hWnd, m, w, l, handled);
            return handled;
        });
    }
    MessageMap& DefaultReflectionHandler() {
        return Add([](T&, HWND hWnd, UINT m, WPARAM w, LPARAM l, LRESULT& r) -> BOOL {
            return kvatl::DefaultReflectionHandler(hWnd, m, w, l, r);
        });
    }

    MessageMap& Add(Entry e) {
        m_entries.emplace_back(m_current, std::move(e));
        return *this;
    }

    BOOL Dispatch(T& self, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                  DWORD mapId) const {
        for (const auto& [id, entry] : m_entries) {
            if (id == mapId && entry(self, hWnd, msg, wParam, lParam, lResult))
                return TRUE;
        }
        return FALSE;
    }

private:
    MessageMap& CommandMatch(CommandHandler h, WORD first, WORD last, int code) {
        return Add([=](T& self, HWND, UINT m, WPARAM w, LPARAM l, LRESULT& r) -> BOOL {
            if (m != WM_COMMAND)
                return FALSE;
            WORD id = LOWORD(w);
            WORD c = HIWORD(w);
            if (id < first || id > last || (code >= 0 && c != static_cast<WORD>(code)))
                return FALSE;
            BOOL handled = TRUE;
            r = (self.*h)(c, id, reinterpret_cast<HWND>(l), handled);
            return handled;
        });
    }
    MessageMap& NotifyMatch(NotifyHandler h, bool byId, int first, int last, bool byCode,
                            int code) {
        return Add([=](T& self, HWND, UINT m, WPARAM w, LPARAM l, LRESULT& r) -> BOOL {
            if (m != WM_NOTIFY || !l)
                return FALSE;
            auto* nm = reinterpret_cast<LPNMHDR>(l);
            int id = static_cast<int>(w);
            if (byId && (id < first || id > last))
                return FALSE;
            if (byCode && static_cast<int>(nm->code) != code)
                return FALSE;
            BOOL handled = TRUE;
            r = (self.*h)(id, nm, handled);
            return handled;
        });
    }

    DWORD m_current = 0;
    std::vector<std::pair<DWORD, Entry>> m_entries;
};

} // namespace kvatl
