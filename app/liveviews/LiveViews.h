// The live device frames and views as start-up and the main frame use them:
// each device's frame and view class, creatable from its run-time class. The
// device controls they host come with the live view work.
#pragma once

#include "../shell/SpawnMDIFrameWnd.h"

#include <objbase.h>

class CMainFrame;

class CLiveView : public CView {
public:
    CLiveView() = default;
    IUnknown* GetControlUnknown() const { return nullptr; }
    int GetToolbarState() const { return 0; }
    BOOL IsConnected() const { return FALSE; }
    void ApplyDeviceSettings() {}
    void FreezeDisplay() {}
    void UnfreezeDisplay() {}
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
};

class CLiveViewChildFrame : public CSpawnMDIChildWnd {
public:
    CLiveViewChildFrame() = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CLiveView* GetLiveView() const;
    void ShowAndConnect();
    virtual BOOL IsViewConnected() const;
    virtual BOOL CanCloseView() const { return TRUE; }
    virtual void ApplyDeviceSettings();
    void ForwardToolbarCommand(int state) { m_toolbarState = state; }

    CMainFrame* m_pMainFrame = nullptr;

private:
    int m_toolbarState = 0;
};

class CLiveGasAnalyzerChildFrame : public CLiveViewChildFrame {};
class CLiveGasAnalyzerView : public CLiveView {};
class CLiveEngineAnalyzerChildFrame : public CLiveViewChildFrame {};
class CLiveEngineAnalyzerView : public CLiveView {};
class CLiveScanToolChildFrame : public CLiveViewChildFrame {};
class CLiveScanToolView : public CLiveView {};
class CLiveImageCaptureChildFrame : public CLiveViewChildFrame {};
class CLiveImageCaptureView : public CLiveView {};
class CLiveGenericOBDChildFrame : public CLiveViewChildFrame {};
class CLiveGenericOBDView : public CLiveView {
public:
    BYTE IsHostReady() const { return 0; }
};
class CLiveN6ChildFrame : public CLiveViewChildFrame {};
class CLiveN6View : public CLiveView {};
class CLiveS2ChildFrame : public CLiveViewChildFrame {};
class CLiveS2View : public CLiveView {};
class CLiveBrava_B5ChildFrame : public CLiveViewChildFrame {};
class CLiveBrava_B5View : public CLiveView {};
