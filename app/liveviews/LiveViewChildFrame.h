// The base of every live device frame: an MDI child of the main frame that
// holds one live view. A derived frame may create its view itself (hidden,
// with the device's child id) and set it with SetLiveView; the frames made
// from a template's view class find theirs as the active view.
#pragma once

#include "CLiveView.h"

#include "frame/SpawnMDIFrameWnd.h"

class CLiveViewChildFrame : public CSpawnMDIChildWnd {
public:
    CLiveViewChildFrame() = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CLiveView* GetLiveView() const;

    virtual BOOL IsViewConnected() const;
    virtual BOOL IsViewConnecting() const;
    virtual void ApplyDeviceSettings();
    virtual BOOL CanCloseView() const { return TRUE; }

    // Shows the view and has it create its device control.
    int ShowAndConnect();
    // The view's SetToolbarState; 0 without a view.
    long ForwardToolbarState(long state);
    // The main frame mirrors the tool bar state of one control on the others.
    void ForwardToolbarCommand(int state) {
        m_toolbarState = state;
        ForwardToolbarState(state);
    }
    int GetForwardedToolbarState() const { return m_toolbarState; }

    // The frame reports its activation and its closing to the main frame.
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;

    ILiveViewsFrame* m_pMainFrame = nullptr;

protected:
    void SetLiveView(CLiveView* view) { m_pView = view; }

private:
    CLiveView* m_pView = nullptr; // a child window; it deletes itself
    int m_toolbarState = -1;
};
