// A window owned by another object that answers its messages in one of its
// alternate maps: typically an existing control subclassed in place.
#pragma once

#include "kvatlwin/WindowImpl.h"

namespace kvatl {

class CContainedWindow : public CWindowImplRoot {
public:
    CContainedWindow(CMessageMap* owner, DWORD mapId) : m_owner(owner), m_mapId(mapId) {}

    // Creates a window of an existing class and subclasses it at once.
    HWND Create(const char* className, HWND parent, const RECT& rc, const char* text = nullptr,
                DWORD style = kDefaultChildStyle, DWORD exStyle = 0, UINT id = 0);

    void SwitchMap(DWORD mapId) { m_mapId = mapId; }
    DWORD MapId() const { return m_mapId; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD /*mapId*/) override {
        return m_owner ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, m_mapId)
                       : FALSE;
    }

private:
    CMessageMap* m_owner;
    DWORD m_mapId;
};

} // namespace kvatl
