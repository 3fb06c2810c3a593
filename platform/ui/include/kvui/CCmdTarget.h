// Objects that take commands: a table of handlers per object, filled by the
// object's constructor (MapCommand, MapUpdate, ...), asked by OnCmdMsg. The
// routing between windows, views, documents and the application is in the
// OnCmdMsg overrides of those classes.
#pragma once

#include "kvui/CObject.h"
#include "kvui/FrameworkIds.h"

#include <functional>
#include <vector>

class CCmdUI;
class CCmdTarget;
class CWnd;

// Given to OnCmdMsg to ask only whether a handler exists (it is not called).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // nCode: CN_COMMAND (also BN_CLICKED), CN_UPDATE_COMMAND_UI (pExtra = CCmdUI*),
    // or a control's notification code. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor; harmless on any thread.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    template <class T> void MapCommand(UINT id, void (T::*fn)()) {
        T* self = static_cast<T*>(this);
        AddCommand(id, id, CN_COMMAND, [self, fn](UINT, void*) {
            (self->*fn)();
            return TRUE;
        });
    }
    template <class T> void MapCommandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
        T* self = static_cast<T*>(this);
        AddCommand(first, last, CN_COMMAND, [self, fn](UINT id, void*) {
            (self->*fn)(id);
            return TRUE;
        });
    }
    // The handler's FALSE lets routing go on to the next target.
    template <class T> void MapCommandEx(UINT first, UINT last, BOOL (T::*fn)(UINT)) {
        T* self = static_cast<T*>(this);
        AddCommand(first, last, CN_COMMAND, [self, fn](UINT id, void*) { return (self->*fn)(id); });
    }
    template <class T> void MapUpdate(UINT id, void (T::*fn)(CCmdUI*)) {
        MapUpdateRange(id, id, fn);
    }
    template <class T> void MapUpdateRange(UINT first, UINT last, void (T::*fn)(CCmdUI*)) {
        T* self = static_cast<T*>(this);
        AddCommand(first, last, static_cast<int>(CN_UPDATE_COMMAND_UI), [self, fn](UINT, void* ui) {
            (self->*fn)(static_cast<CCmdUI*>(ui));
            return TRUE;
        });
    }
    // A control's WM_COMMAND notification (for example BN_CLICKED, CBN_SELCHANGE).
    template <class T> void MapControl(UINT code, UINT id, void (T::*fn)()) {
        T* self = static_cast<T*>(this);
        AddCommand(id, id, static_cast<int>(code), [self, fn](UINT, void*) {
            (self->*fn)();
            return TRUE;
        });
    }

    using CommandFn = std::function<BOOL(UINT id, void* extra)>;
    void AddCommand(UINT first, UINT last, int code, CommandFn fn);

private:
    struct Entry {
        UINT first, last;
        int code;
        CommandFn fn;
    };
    std::vector<Entry> m_commands;
};

// The state of one user-interface item (menu item, tool bar button, status
// pane, dialog-bar control) while its update handler decides it.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(LPCTSTR text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks target's chain for an update handler; with none and
    // disableIfNoHandler, the item is enabled only when some command handler exists.
    void DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    HMENU m_hMenu = nullptr;    // the popup holding the item, for menu items
    HMENU m_hSubMenu = nullptr; // the item's own popup, when it has one
    CWnd* m_pOther = nullptr;   // the bar or control, for others
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};
