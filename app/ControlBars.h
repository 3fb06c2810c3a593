// The main frame's control bars: its tool bars and document bar (each in a
// file of its own), the coloured status bar and the backdrop of the MDI client.
#pragma once

#include "MainFrameDocumentBar.h"
#include "MainFrameToolBar.h"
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
    ~CColorStatusBar() override;
    CStatusPaneItem* GetPaneItem(int index);
    void SetPaneItem(int index, const CStatusPaneItem* item);
    void SetPaneColors(int index, COLORREF background, COLORREF text);
    void AppendPaneItem(const CStatusPaneItem& item) { m_items.push_back(item); }
    HFONT GetTextFont() const { return m_font; }
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }

private:
    std::vector<CStatusPaneItem> m_items;
    HFONT m_font = nullptr;
};

class CBackdropWnd : public CWnd {
public:
    ~CBackdropWnd() override;
    BOOL LoadBackdropBitmap();
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    HFONT m_font = nullptr;
};
