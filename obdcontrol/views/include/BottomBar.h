// The bars along the bottom of the data views, 46 pixels high: each a child
// dialog made from its own template by the frame that owns it. All of them
// show, right-aligned, the VIN, the protocol and the malfunction indicator
// lamp's state; what they do not handle goes to the frame's alternate map
// of the bar. The vehicle-health status strip (dialog 303) is this class
// alone; the live recording and playback bars add their buttons.
#pragma once

#include "ColorStatic.h"

#include "kvatlwin/DialogImpl.h"

#include <string>
#include <utility>
#include <vector>

namespace obdcontrol {

// The icons of one kind of bar: loaded when the first bar of the kind is
// constructed, released when the last one goes.
class CBarIconSet {
public:
    explicit CBarIconSet(std::vector<UINT> ids) : m_ids(std::move(ids)) {}
    ~CBarIconSet() { Release(true); }
    void AddRef();
    void Release(bool all = false);
    HICON Get(UINT id) const;
    int Users() const { return m_users; }

private:
    std::vector<UINT> m_ids;
    std::vector<HICON> m_icons;
    int m_users = 0;
};

class CBottomBar : public kvatl::CDialogImpl {
public:
    // The controls of the strip in the bar's template.
    struct StripIds {
        int vinLabel, vinValue, protocolLabel, protocolValue;
    };
    // A button of the bar with its icon and tooltip text.
    struct ButtonFace {
        int id;
        UINT icon;
        UINT tip;
    };

    // The status strip of a vehicle-health frame (dialog 303, map 21).
    explicit CBottomBar(kvatl::CMessageMap* owner);
    ~CBottomBar() override;

    // The bar window, a child of the frame (hidden until the frame lays it out).
    HWND CreateBar(HWND parent) { return Create(parent); }
    void SetVinText(const wchar_t* text);
    void SetProtocolText(const wchar_t* text);
    // known: the lamp's state was delivered; on: it is lit. The field shows
    // "ON" or "OFF" on yellow from the first known state on.
    void SetMilState(bool known, bool on);
    // Live recording and playback bars: whether the lamp is shown at all,
    // set before the window is made.
    void SetShowsMil(bool shows) { m_showsMil = shows; }
    bool ShowsMil() const { return m_showsMil; }
    bool MilKnown() const { return m_milKnown; }
    bool MilOn() const { return m_milOn; }
    const CColorStatic& MilField() const { return m_milField; }
    // The tooltip window of a bar with buttons, or none.
    HWND ToolTip() const { return m_toolTip; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    CBottomBar(UINT templateId, kvatl::CMessageMap* owner, DWORD ownerMap, const StripIds& ids,
               int leftLimitControl, bool canHideMil);

    // Puts each button's icon on it and registers its tooltip.
    void AddButtonFaces(const std::vector<ButtonFace>& faces, const CBarIconSet& icons);
    // Sets a push-like check box button's enabled and checked state.
    void SetButton(int id, bool enabled, bool checked);
    // A bar's own initialisation (before the strip's) and messages (before
    // the owner's map sees them).
    virtual void OnInitBar(HWND) {}
    virtual BOOL OnBarMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return FALSE; }
    virtual void OnDestroyBar() {}

private:
    void Layout(int w, int h);
    void SetMilText(const wchar_t* text);

    kvatl::CMessageMap* m_owner;
    DWORD m_ownerMap;
    StripIds m_ids;
    int m_leftLimitControl;
    bool m_canHideMil;
    bool m_showsMil = true;
    bool m_milKnown = false;
    bool m_milOn = false;
    std::wstring m_onText, m_offText;
    HWND m_vinLabel = nullptr, m_vinValue = nullptr, m_protocolLabel = nullptr,
         m_protocolValue = nullptr, m_milLabel = nullptr, m_milValue = nullptr;
    int m_labelHeight = 0, m_labelWidth = 0, m_valueWidth = 0, m_milWidth = 0;
    int m_leftLimit = 0;
    RECT m_textPlace{}; // the left-limit text's place in the template
    CColorStatic m_milField;
    HWND m_toolTip = nullptr;
};

} // namespace obdcontrol
