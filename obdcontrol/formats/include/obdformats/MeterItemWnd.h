// CMeterItemWnd: what the meter item windows (bar chart, gauge and analog
// meter, digital meter, custom list) do alike: their window messages, the
// double-buffered paint with its print and draw-to modes, the context menu
// with its "Data Format" and "Change Units" submenus, and unit commands.
#pragma once

#include "obdformats/DataFormatWnd.h"

namespace obdcontrol {

namespace meterlook {
constexpr COLORREF kBackground = RGB(214, 211, 206);
constexpr COLORREF kTitle = RGB(29, 67, 109);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kMinimumMarker = RGB(0, 255, 0);
constexpr COLORREF kMinimumText = RGB(0, 128, 0);
constexpr COLORREF kMaximum = RGB(255, 0, 0);
constexpr COLORREF kUnavailable = RGB(255, 0, 0);
// Reference texts the fonts are fitted to.
constexpr const wchar_t* kValueSample = L"9999.99 KPA";
constexpr const wchar_t* kTitleSample = L"THIS IS A TEST STRING FOR LABEL";
} // namespace meterlook

class CMeterItemWnd : public CDataFormatWnd {
public:
    CMeterItemWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                  ISubviewController& controller, CObdDataSet& dataContext, int subviewNumber,
                  int live, int requestKind, CEcuRecord* ecu, std::int32_t ddp, BOOL available,
                  CDdpInfo* info, int key, DataFormatKind kind);

    DataFormatKind GetFormatKind() override { return m_kind; }
    BOOL SetUnitSystem(int system) override;
    void OnMenuCommand(HMENU popup, UINT command) override;
    void ResetValues() override;
    void Refresh() override;
    void BuildContextMenu(HMENU popup) override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    bool IsCreated() const { return m_created; }
    bool AreFontsFitted() const { return m_fontsFitted; }
    const RECT& FrameRect() const { return m_frame; }

    // The "Data Format" command of a kind (121-128); 0 for none.
    static UINT FormatCommand(DataFormatKind kind);
    // Prepares the popup's two submenus for a parameter: grays `ownCommand`
    // in "Data Format"; lists the parameter's alternative units (at most
    // five, item data the unit code) or one grayed "<none>".
    static void PrepareMenu(HMENU popup, UINT ownCommand, std::int32_t ddp, const CDdpInfo* info,
                            const CWString& noUnitText);
    // The unit code a "Change Units" command carries; 0 when none (1-56).
    static std::int32_t UnitOfCommand(HMENU popup, UINT command);
    // Kinds 1 and 2 carry a display unit and take part in unit changes.
    static bool HasUnits(const CDdpInfo* info);
    // Rectangle, sunken edge, and the text centred inside it inflated by -2.
    static void DrawBox(HDC dc, const RECT& box, const CWString& text);
    static void DrawCentred(HDC dc, RECT box, const CWString& text);

protected:
    // The format's paint into the memory DC (already filled with the
    // background, transparent mode); `update` is the part being painted.
    virtual void PaintContent(HDC dc, const RECT& update) = 0;
    // Fonts fitted to the current layout (first paint after a layout).
    virtual void FitFonts(HDC dc) = 0;
    virtual void DeleteFonts() = 0;
    // Releases the hosted control or label window (WM_DESTROY, Rebuild).
    virtual void DestroyControls() {}
    // Bitmap size of one paint; the client size unless a format says more.
    virtual SIZE BitmapSize() const;
    // Shrinking allowed for this print (the page's flag unless a format says).
    virtual short PrintShrinkFlag() const { return PrintShrink(); }
    // After an on-screen paint that started at the left or top edge.
    virtual void AfterScreenPaint() {}
    // Redraw after a unit change whose refresh reported `changed`.
    virtual void RedrawAfterUnitChange(BOOL changed) = 0;
    virtual void OnRButtonUp(POINT client);
    // Whether an unhandled child notification is reflected back (OCM_*).
    virtual bool ReflectsNotifications() const { return true; }

    void OnPaintMessage();
    // The unit text again, then the value formatted anew and redrawn.
    void ApplyUnitChange();

    DataFormatKind m_kind;
    bool m_created = false;
    bool m_fontsFitted = false;
    // Set by ResetValues; cleared when a valid value is taken or hidden.
    bool m_hidePending = false;
    RECT m_frame{};
    // Where the paint being made draws to (its rcPaint on screen).
    RECT m_paintUpdate{};
};

} // namespace obdcontrol
