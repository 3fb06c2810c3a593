// Control bars inside a frame (or a view): tool bar, status bar, rebar and
// dialog bar. Each takes its update-UI at idle from its owner's command chain.
#pragma once

#include "kvui/CArray.h"
#include "kvui/CWnd.h"

#include <vector>

class CFrameWnd;

// Bar styles (low word: the familiar CBRS_ values).
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_FLOAT_MULTI 0x0080L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_SIZE_DYNAMIC 0x0040L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_NOALIGN 0x00000000L
#define CBRS_ALL 0x0040FFFFL

// CalcDynamicLayout modes
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// Button and pane styles
#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_AUTOSIZE MAKELONG(TBSTYLE_AUTOSIZE, 0)
#define TBBS_DROPDOWN MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CControlBar : public CWnd {
public:
    ~CControlBar() override;
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    // target: the bar's owner when one was set (a view), else its frame.
    virtual void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) = 0;
    // Commands and notices of the bar's controls go on to the owner.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    // A tool bar given CBRS_TOOLTIPS after its creation gets its tool tip
    // control here (buttons added afterwards get their tips).
    void SetBarStyle(DWORD style);
    void EnableDocking(DWORD) {}
    BOOL IsVisible() const { return m_hWnd && IsWindowVisible(); }
    BOOL IsHorz() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0; }
    // Joins the frame's bar list (frames find their bars there for layout).
    void AttachToFrame(CWnd* parent);

    CFrameWnd* m_pDockSite = nullptr;
    DWORD m_dwStyle = 0;
    BOOL m_bAutoDelete = FALSE;
};

class CToolBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    // An RT_TOOLBAR resource (version 1: width, height, count, ids) and the
    // bitmap of the same id.
    BOOL LoadToolBar(UINT resourceId);
    BOOL LoadBitmap(UINT resourceId);
    BOOL SetButtons(const UINT* ids, int count); // ID_SEPARATOR makes a separator
    void SetSizes(SIZE button, SIZE image);
    int GetCount() const;
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    BOOL SetButtonText(int index, LPCTSTR text);
    CString GetButtonText(int index) const;
    CWnd& GetToolBarCtrl() { return *this; }
    // Image lists for the normal, hot and disabled looks (not owned).
    void SetImageList(HIMAGELIST images) {
        SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    }
    void SetHotImageList(HIMAGELIST images) {
        SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    }
    void SetDisabledImageList(HIMAGELIST images) {
        SendMessage(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The button size asked for is a minimum, as the bar's users expect:
    // comctl32 may measure the buttons again from their texts (Wine's does on
    // every added button or string) and shrink them below it.
    void KeepRequestedButtonSize();

    int m_nextString = 0;
    CSize m_requestedButton{0, 0};
    bool m_keepingSize = false;
};

class CStatusBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
    // Pane i shows string ids[i] at first; ID_SEPARATOR (0) is the prompt pane.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    // The prompt (also WM_SETTEXT): only into the pane whose id is 0, never elsewhere.
    void SetWindowText(LPCTSTR text);
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
    void OnSize(UINT type, int cx, int cy) override;

protected:
    // What the control shows for a pane: its text, unless a derived bar
    // shows something else there for a while.
    virtual CString DisplayText(int index) const { return GetPaneText(index); }
    void ApplyText(int index);

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    void ApplyLayout();
    std::vector<Pane> m_panes;
};

class CReBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD ctrlStyle = RBS_BANDBORDERS,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                UINT id = AFX_IDW_REBAR);
    // Adds bar (a tool bar, dialog bar or any child) as a band.
    BOOL AddBar(CWnd* bar, LPCTSTR text = nullptr, HBITMAP bitmap = nullptr,
                DWORD bandStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    CWnd& GetReBarCtrl() { return *this; }
    int GetBandCount() const {
        return static_cast<int>(::SendMessage(m_hWnd, RB_GETBANDCOUNT, 0, 0));
    }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;
    CReBar();

private:
    void OnHeightChange(NMHDR*, LRESULT*);
};

class CDialogBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
    BOOL Create(CWnd* parent, LPCTSTR templateName, UINT style, UINT id);
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;

    CSize m_sizeDefault;
};

namespace kvui {
// Lays out the visible bars of a frame or view: top bars from the top down,
// bottom bars from the bottom up; rect becomes what is left for the client.
void LayoutBars(const std::vector<CControlBar*>& bars, CRect& rect);
} // namespace kvui
