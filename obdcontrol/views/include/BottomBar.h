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
    explicit CBarIconSet(std::vector<UINT> ids) : ids_(std::move(ids)) {}
    ~CBarIconSet() { Release(true); }
    void AddRef();
    void Release(bool all = false);
    HICON Get(UINT id) const;
    int Users() const { return users_; }

private:
    std::vector<UINT> ids_;
    std::vector<HICON> icons_;
    int users_ = 0;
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
    void SetShowsMil(bool shows) { showsMil_ = shows; }
    bool ShowsMil() const { return showsMil_; }
    bool MilKnown() const { return milKnown_; }
    bool MilOn() const { return milOn_; }
    const CColorStatic& MilField() const { return milField_; }
    // The tooltip window of a bar with buttons, or none.
    HWND ToolTip() const { return toolTip_; }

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

    kvatl::CMessageMap* owner_;
    DWORD ownerMap_;
    StripIds ids_;
    int leftLimitControl_;
    bool canHideMil_;
    bool showsMil_ = true;
    bool milKnown_ = false;
    bool milOn_ = false;
    std::wstring onText_, offText_;
    HWND vinLabel_ = nullptr, vinValue_ = nullptr, protocolLabel_ = nullptr,
         protocolValue_ = nullptr, milLabel_ = nullptr, milValue_ = nullptr;
    int labelHeight_ = 0, labelWidth_ = 0, valueWidth_ = 0, milWidth_ = 0;
    int leftLimit_ = 0;
    CColorStatic milField_;
    HWND toolTip_ = nullptr;
};

} // namespace obdcontrol
