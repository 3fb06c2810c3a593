// The column header of the report list: "SysHeader32" under the name
// "ReportHeaderCtrl", painting its items itself, keeping per-item width limits
// and tooltip texts, showing the sort arrow and confining divider drags.
#pragma once

#include "obdshared/CWString.h"

#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/WindowImpl.h"

#include <windows.h>
#include <commctrl.h>

#include <vector>

namespace obdcontrol {

enum : DWORD {
    kHiAutoWidth = 0x01,
    kHiAutoWidthArrow = 0x02,
    kHiFixedWidth = 0x04,
    kHiTip = 0x08,
};

struct HeaderItemInfo {
    DWORD flags = 0;
    int minWidth = 0;
    int maxWidth = 0;
    CWString tip;
};

// Header options of SetOption.
enum : int {
    kHoMargin = 1,
    kHoArrowSize = 2,
    kHoWidenLayout = 3,
    kHoTips = 6,
    kHoFit = 7,
};

constexpr int kHeaderCaptionMax = 160;

class CReportHeaderCtrl : public kvatl::CWindowImpl<CReportHeaderCtrl> {
public:
    static kvatl::CWndClassInfo& GetWndClassInfo();

    CReportHeaderCtrl();
    ~CReportHeaderCtrl() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    virtual void DrawItemImage(HDC hdc, RECT& rect, HDITEMW* item, bool onRight);
    virtual void DrawItem(HDC hdc, RECT rect, HDITEMW* item, bool sorted, bool ascending);
    virtual void DrawItem(DRAWITEMSTRUCT* /*dis*/) {}

    int SetOption(int option, DWORD value);
    BOOL GetItemInfo(int index, HeaderItemInfo& info) const;
    BOOL SetItemInfo(int index, const HeaderItemInfo& info);
    DWORD GetItemInfoFlags(int index) const;
    BOOL SetItemInfoFlags(int index, DWORD flags);
    BOOL SetItemLimits(int index, int minWidth, int maxWidth);
    BOOL SetItemTip(int index, const wchar_t* text);
    int CalcItemWidth(const HDITEMW* item, bool withArrow);
    void SetSortIndicator(int position, bool ascending);
    int GetSortIndicator(bool* ascending) const;
    int GetHeight() const;
    void SetHeight(int height) { m_fixedHeight = height; }
    void EnableTips(bool on);
    bool IsFitting() const { return m_fit; }
    int GetItemCount() const;
    int ArrowWidth() const { return m_arrowWidth; }
    // The last drawn sort arrow: its rectangle and direction (empty when none).
    RECT LastArrowRect() const { return m_lastArrow; }

protected:
    // The report control's parent notification for a right click (the
    // report header answers it; the plain header does not).
    virtual LRESULT OnRightButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnSysColorChange(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetFont(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetFont(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnRButton(UINT msg, WPARAM w, LPARAM l, BOOL& h) {
        return OnRightButtonDown(msg, w, l, h);
    }
    LRESULT OnInsertItem(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDeleteItem(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetImageList(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetHotDivider(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLayout(UINT, WPARAM, LPARAM, BOOL&);

    void Paint(HDC hdc, const RECT& clip);
    void DrawSortArrow(HDC hdc, const RECT& rect, bool ascending);
    void RelayToTip(UINT msg, WPARAM wParam, LPARAM lParam);
    void ReadColors();
    int ItemWidth(int index) const;
    bool HitTest(POINT pt, HDHITTESTINFO& hit) const;
    int PositionOfItem(int index) const;

    HWND m_tip = nullptr;
    bool m_tipsOn = true;
    bool m_doubleBuffer = true;
    int m_margin = 6;
    int m_arrowWidth = 8;
    int m_arrowHeight = 8;
    bool m_widen = false;
    bool m_fit = false;
    int m_fixedHeight = 0;
    int m_sortPosition = -1;
    bool m_sortAscending = true;
    // From the last non-client hit test.
    int m_hotItem = -1;
    int m_hotPosition = -1;
    bool m_hotResizable = true;
    UINT m_hotFlags = 0;
    // Button state.
    bool m_downOnItem = false;
    int m_downItem = -1;
    bool m_dragging = false;
    int m_dragLeft = 0;
    int m_dragMin = 0;
    int m_dragMax = 0x4000;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    HIMAGELIST m_images = nullptr;
    COLORREF m_face = 0, m_text = 0, m_highlight = 0, m_shadow = 0;
    kvatl::unique_hfont m_ownFont;
    HFONT m_font = nullptr;
    std::vector<HeaderItemInfo> m_info;
    bool m_tipAdded = false;
    RECT m_lastArrow{};
};

class CReportCtrl;

// The header the report control creates: adds the right-click notification
// to the report control's parent.
class CReportCtrlHeader : public CReportHeaderCtrl {
public:
    explicit CReportCtrlHeader(CReportCtrl* owner) : m_owner(owner) {}

protected:
    LRESULT OnRightButtonDown(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CReportCtrl* m_owner;
};

} // namespace obdcontrol
