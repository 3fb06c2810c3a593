// The main frame's control bars: the tool bar with its button texts and
// drop-down list, the coloured status bar, the document bar, the user bar
// and the backdrop of the MDI client.
#pragma once

#include "kvui/kvui.h"

#include <vector>

class CMainFrmToolBar : public CToolBar {
public:
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    void SetButtonSizes(int width, int height, int imageWidth, int imageHeight);
    void AddButton(UINT command, BYTE style, int image, LPCSTR text);
    void AddMenuItem(UINT command, LPCSTR text);
    void AddDropDownButton(UINT bandId);
    int GetRequiredWidth() const;
    int GetOrdinaryButtonsWidth() const;
    int GetFirstButtonHeight() const;
    // The bar's drop-down list of its buttons, at a screen point; the chosen
    // command goes to the frame.
    void TrackDropDownMenu(POINT at, CWnd* frame);

private:
    struct MenuItem {
        UINT command;
        CString text;
    };
    int m_kind = 0;
    std::vector<MenuItem> m_menuItems;
};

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

class CDocumentBar : public CDialogBar {
public:
    BOOL Create(CWnd* parent, UINT templateId, UINT style, BOOL resizeDocked);
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    // One tab per open document view.
    void SyncTabs();
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;

private:
    BOOL m_resizeDocked = FALSE;
    std::vector<CString> m_titles;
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
