/*
 * Routes commands through a table of id ranges, keeps a nested wait cursor, and updates menu items
 * and controls to match their commands. CCmdUI::DoUpdate sends an update request through OnCmdMsg,
 * and a handler found there calls back into Enable, SetCheck or SetText on the same object. If
 * nobody answers, a second OnCmdMsg asks whether the command has a handler at all, and the item is
 * enabled or greyed by the result.
 */
#include "kvui/CCmdTarget.h"
#include "kvui/CWnd.h"

void CCmdTarget::AddCommand(UINT first, UINT last, int code, CommandFn fn) {
    m_commands.push_back(Entry{first, last, code, std::move(fn)});
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    for (const Entry& e : m_commands) {
        if (e.code != nCode || nID < e.first || nID > e.last)
            continue;
        // With pHandlerInfo set this is only a question: the target is recorded and the handler
        // does not run.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            return TRUE;
        }
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
            // Cleared before each handler; one that sets it again passes the update on to later
            // entries, and FALSE is returned if no later entry settles it.
            ui->m_bContinueRouting = FALSE;
            e.fn(nID, pExtra);
            if (ui->m_bContinueRouting)
                continue;
            return TRUE;
        }
        if (e.fn(nID, pExtra))
            return TRUE;
    }
    return FALSE;
}

namespace {
thread_local int t_waitCount = 0;
thread_local HCURSOR t_restore = nullptr;
} // namespace

// The cursor is per thread input state, so on a worker these calls change
// nothing anyone sees and need no window.
void CCmdTarget::BeginWaitCursor() {
    // Only the outermost call saves the old cursor. After two begins and one end the count is 1,
    // so the wait cursor stays.
    if (t_waitCount++ == 0)
        t_restore = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
    if (t_waitCount == 0)
        return;
    if (--t_waitCount == 0)
        ::SetCursor(t_restore ? t_restore : ::LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor() {
    if (t_waitCount > 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CCmdUI::Enable(BOOL on) {
    m_bEnableChanged = TRUE;
    if (m_hMenu) {
        ::EnableMenuItem(m_hMenu, m_nIndex,
                         MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther && m_pOther->GetSafeHwnd()) {
        // Focus moves on first, because a disabled window that kept it would leave the keyboard
        // without a working target.
        if (!on && ::GetFocus() == m_pOther->m_hWnd)
            ::SendMessage(::GetParent(m_pOther->m_hWnd), WM_NEXTDLGCTL, 0, FALSE);
        ::EnableWindow(m_pOther->m_hWnd, on);
    }
}

void CCmdUI::SetCheck(int check) {
    if (m_hMenu) {
        ::CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && m_pOther->GetSafeHwnd()) {
        if (::SendMessage(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessage(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
    }
}

void CCmdUI::SetText(LPCTSTR text) {
    if (m_hMenu) {
        UINT state = ::GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION);
        // The type bits and the high byte, which holds a submenu's item count, must go, or
        // ModifyMenu would read them as flags. Checked and greyed states survive.
        state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | 0xFF00);
        ::ModifyMenu(m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
    } else if (m_pOther && m_pOther->GetSafeHwnd()) {
        ::SetWindowText(m_pOther->m_hWnd, text);
    }
}

void CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (m_nID == 0 || m_nID == static_cast<UINT>(-1) || !target)
        return;
    m_bEnableChanged = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
}
