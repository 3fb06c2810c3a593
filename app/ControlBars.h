// The main frame's control bars: its tool bars and document bar (each in a
// file of its own), the coloured status bar and the backdrop of the MDI client.
#pragma once

#include "frame/MainFrameDocumentBar.h"
#include "MainFrameToolBar.h"
#include "kvcom/UniqueHandle.h"
#include "kvui/kvui.h"

#include <vector>

struct CStatusPaneItem {
    COLORREF background = ::GetSysColor(COLOR_MENU);
    COLORREF text = ::GetSysColor(COLOR_MENUTEXT);
    BOOL fillBackground = FALSE;
    BOOL opaqueText = FALSE;
};

class CColorStatusBar : public CStatusBar {
public:
    CColorStatusBar();
    CStatusPaneItem* GetPaneItem(int index);
    void SetPaneItem(int index, const CStatusPaneItem* item);
    void SetPaneColors(int index, COLORREF background, COLORREF text);
    void AppendPaneItem(const CStatusPaneItem& item) { m_items.push_back(item); }
    HFONT GetTextFont() const { return m_font.get(); }
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
    // The frame's prompts (menu and tool bar fly-by texts) show in pane 0
    // while they last; the idle message gives the pane its own text back.
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    const CString& GetPrompt() const { return m_prompt; }

protected:
    CString DisplayText(int index) const override;

private:
    void ShowPrompt(LPCTSTR text);
    std::vector<CStatusPaneItem> m_items;
    CString m_prompt;
    kvcom::unique_hfont m_font;
};

class CBackdropWnd : public CWnd {
public:
    BOOL LoadBackdropBitmap();
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    kvcom::unique_hfont m_font;
};
