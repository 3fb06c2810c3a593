// What the views' own tests share: a top-level window to hold the views, an
// owner map that records what the views pass on, message pumping and a
// recorder of the messages posted on the test thread.
#pragma once

#include "kvatlwin/MessageMap.h"

#include <functional>
#include <string>
#include <vector>

namespace viewstest {

// The test thread's messages are handled until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int milliseconds);
void Pump(int milliseconds = 0);

std::wstring TextOf(HWND w);
// A child's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND w);

// A plain top-level window, shown, of the given client size.
class HostWindow {
public:
    HostWindow(int width, int height);
    ~HostWindow();
    HWND get() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

// The owner map of a view: records each message offered to it with its map
// number and handles none.
class OwnerRecorder : public kvatl::CMessageMap {
public:
    struct Seen {
        UINT msg;
        WPARAM wParam;
        DWORD mapId;
    };
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&,
                              DWORD mapId) override {
        seen.push_back({msg, wParam, mapId});
        return FALSE;
    }
    int Count(UINT msg, DWORD mapId) const;
    int Count(UINT msg, WPARAM wParam, DWORD mapId) const;
    void Clear() { seen.clear(); }
    std::vector<Seen> seen;
};

// Messages posted to any window of this thread, recorded by a hook.
class PostedMessages {
public:
    PostedMessages();
    ~PostedMessages();
    int Count(HWND to, UINT msg) const;
    int Count(HWND to, UINT msg, WPARAM wParam) const;
    void Clear();
};

} // namespace viewstest
