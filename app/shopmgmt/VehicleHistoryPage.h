// The base of the partners' vehicle history tabs: an owner-drawn,
// double-buffered, scrolled area under a column header. The partner pages
// give the columns, the drawing and the loading of their model.
#pragma once

#include "VehicleHistoryHeaderCtrl.h"

#include "kvui/CPropertySheet.h"

// What a history page needs of the document that shows it.
class IVehicleHistoryOwner {
public:
    // The partner's RO handle as decimal text.
    virtual CString GetROIdText() const = 0;

protected:
    ~IVehicleHistoryOwner() = default;
};

class CVehicleHistoryPage : public CPropertyPage {
public:
    explicit CVehicleHistoryPage(IVehicleHistoryOwner* owner = nullptr);
    ~CVehicleHistoryPage() override = default;

    // The page as a child of parent (a tab control's owner or any window).
    BOOL Create(CWnd* parent);
    void SetOwner(IVehicleHistoryOwner* owner) { m_owner = owner; }
    IVehicleHistoryOwner* GetOwner() const { return m_owner; }

    virtual void Reload(BOOL keepExpansion) {}
    virtual void InitColumns() {}
    // Draws (or, while measuring, only lays out) everything below the
    // header; the bottom in content coordinates.
    virtual int DrawContent(CDC* dc) { return 0; }
    virtual void OnClick(UINT flags, int x, int y) {}

    // The bar's position (its thumb's while tracking), never past the content.
    int GetScrollPos(int bar, BOOL track) const;
    void RecalcLayout();
    void SetScroll(int bar, int position);

    CVehicleHistoryHeaderCtrl& GetHeader() { return m_header; }
    int GetContentWidth() const { return m_contentWidth; }
    int GetContentHeight() const { return m_contentHeight; }
    const CRect& GetClientArea() const { return m_clientRect; }
    int GetWheelLines() const { return m_wheelLines; }

    static constexpr int kHeaderHeight = 20;

protected:
    void DoDataExchange(CDataExchange*) override {}
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(HDC) override { return FALSE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnShowWindow(BOOL show, UINT status) override;

    IVehicleHistoryOwner* m_owner;
    CVehicleHistoryHeaderCtrl m_header;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    CRect m_clientRect;
    CRect m_headerRect;
    BOOL m_measuring = FALSE;
    int m_lineStep = 10;
    int m_wheelLines;
    CBrush m_background;

private:
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetScrollMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCtlColor(WPARAM wParam, LPARAM lParam);
    void OnHeaderEndTrack(NMHDR*, LRESULT* result);
};

// Lines per wheel notch from the user's settings (3 when not set).
int ReadWheelScrollLines();
