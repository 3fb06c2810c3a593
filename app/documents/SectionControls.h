// The small controls the repair-order sections are built from: the in-place
// editor of a field, the coloured edit, combo box and static, and the header
// button drawn inside a region of its own.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CButton.h"
#include "kvui/CComboBox.h"
#include "kvui/CEdit.h"
#include "kvui/Gdi.h"

// The window layer delivers a control's reflected notifications under
// their number plus this.
constexpr UINT kReflectedMessageBase = WM_USER + 0x1c00;

// Colour values: top byte 0xFF is "default", 0x80 names a system colour by
// its low byte, anything else is an RGB colour.
constexpr DWORD kDefaultColor = 0xFF000000;
bool IsDefaultColor(DWORD color);
COLORREF ResolveColor(DWORD color);

class CInPlaceEdit : public CEdit {
public:
    CInPlaceEdit();
    void SetText(const CString& text);
    void SetNavigationMode(int mode) { m_navigationMode = mode; }
    // The id of the grid control the editor hands the focus back to.
    static constexpr int kGridId = 1035;

private:
    LRESULT OnChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    void GiveFocusTo(HWND target, UINT key);

    CString m_restoreText;
    int m_navigationMode = 0;
};

// The colours both coloured input controls keep, and how they answer a
// control-colour request.
class CColorScheme {
public:
    void SetColors(DWORD text, DWORD back) {
        m_text = text;
        m_back = back;
    }
    // The brush for a reflected control-colour message, or null to let the
    // parent decide.
    HBRUSH OnCtlColor(HDC dc, UINT colorMessage);

private:
    DWORD m_text = kDefaultColor, m_back = kDefaultColor;
    DWORD m_blinkText = kDefaultColor, m_blinkBack = kDefaultColor;
    UINT m_blinkPeriod = 1000;
    CBrush m_brush;
};

class CColorEdit : public CInPlaceEdit {
public:
    CColorEdit();
    CColorScheme& Colors() { return m_colors; }

private:
    CColorScheme m_colors;
};

class CColorComboBox : public CComboBox {
public:
    CColorComboBox();
    CColorScheme& Colors() { return m_colors; }

private:
    CColorScheme m_colors;
};

class CColorStatic : public CStatic {
public:
    CColorStatic();
    void SetBackColor(DWORD color);
    void SetTextColor(DWORD color);

private:
    DWORD m_textColor, m_backColor;
    CBrush m_brush;
};

class CRegionBitmapButton : public CButton {
public:
    CRegionBitmapButton();
    // region is copied and moved to the origin; images not given (null) are
    // loaded from the bitmap ids, else made blank.
    BOOL Create(LPCTSTR caption, DWORD style, int x, int y, HRGN region, CWnd* parent, UINT id,
                int depth, const HBITMAP images[4], const UINT bitmapIds[4], HFONT font);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    bool IsHovering() const { return m_hovering; }
    bool IsPressed() const { return m_pressed; }
    bool m_centeredCaption = false;
    bool m_drawEdges = false;

private:
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBackground(WPARAM, LPARAM) { return TRUE; }
    bool InRegion(POINT p) const;
    void UpdateHover(POINT p);
    void PrepareImages(HDC dc);
    void DrawCaption(HDC dc, int offset);
    void DrawEdges(HDC dc, COLORREF topLeft, COLORREF bottomRight);

    enum Image { Normal, PressedImage, Hover, Disabled };
    CRgn m_region;
    POINT m_center{};
    CBitmap m_images[4];
    HFONT m_font = nullptr;
    CFont m_parentFont;
    int m_depth = 1;
    bool m_hovering = false, m_pressed = false, m_captured = false, m_prepareImages = true;
    CString m_caption;
};
