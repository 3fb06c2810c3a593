// The generic OBD view of the main frame's tests: the real view with its
// control chain left out, holding what a case hands it, so the frame's own
// behaviour is tested without the components.
#pragma once

#include "TestDeviceViews.h"
#include "liveviews/LiveViews.h"

// Gives the frame a generic OBD view whose control, connection and device names are whatever a
// case stored. It does not share the serial views' face, so its setters are reached through this
// concrete type. The free functions further down hide that difference: given any live view, they
// try the known kinds in turn and call the matching setter.
class CTestGenericOBDView : public CLiveGenericOBDView {
public:
    ~CTestGenericOBDView() override { SetControlUnknown(nullptr); }
    IUnknown* GetControlUnknown() const override { return m_control; }
    void SetControlUnknown(IUnknown* control) {
        // Same order as in the serial views, new reference before old release, but no interfaces
        // are forgotten and no toolbar events are connected here.
        if (control)
            control->AddRef();
        if (m_control)
            m_control->Release();
        m_control = control;
    }
    int CreateDeviceControl() override { return 0; }
    BOOL IsConnected() const override { return m_connected; }
    void SetConnected(BOOL connected) { m_connected = connected; }
    void FreezeDisplay() override { ++m_freezeDepth; }
    void UnfreezeDisplay() override { --m_freezeDepth; }
    // True while freezes outnumber unfreezes, so one of two nested freezes being undone leaves the
    // display frozen.
    BOOL IsDisplayFrozen() const { return m_freezeDepth > 0; }
    CString GetDeviceName() const override { return m_name; }
    CString GetDeviceMfgName() const override { return m_maker; }
    CString GetDeviceVersion() const override { return m_version; }
    void SetDevice(const CString& maker, const CString& name, const CString& version) {
        m_maker = maker;
        m_name = name;
        m_version = version;
    }
    // Answers from a flag, so a case can put the frame in the middle of a control's release
    // without releasing anything.
    bool IsReleasingControl() const override { return m_releasing; }
    void SetReleasing(bool releasing) { m_releasing = releasing; }

private:
    IUnknown* m_control = nullptr;
    BOOL m_connected = FALSE;
    int m_freezeDepth = 0;
    CString m_maker, m_name, m_version;
    bool m_releasing = false;
};

// The stand-in's and the test view's shared faces, for cases over any device.
inline void SetViewControl(CLiveView* view, IUnknown* control) {
    // The three kinds share no common setter, hence one cast after the other. A null view or one
    // of another kind matches none of them and is passed over silently.
    if (auto* standIn = dynamic_cast<CLiveStandInView*>(view))
        standIn->SetControlUnknown(control);
    else if (auto* obd = dynamic_cast<CTestGenericOBDView*>(view))
        obd->SetControlUnknown(control);
    else if (auto* device = dynamic_cast<CTestDeviceViewFace*>(view))
        device->SetControlUnknown(control);
}
inline void SetViewConnected(CLiveView* view, BOOL connected) {
    if (auto* standIn = dynamic_cast<CLiveStandInView*>(view))
        standIn->SetConnected(connected);
    else if (auto* obd = dynamic_cast<CTestGenericOBDView*>(view))
        obd->SetConnected(connected);
    else if (auto* device = dynamic_cast<CTestDeviceViewFace*>(view))
        device->SetConnected(connected);
}
// A view of none of the three kinds counts as not frozen, so a false answer alone does not prove
// that the view was recognised.
inline bool IsViewFrozen(CLiveView* view) {
    if (auto* standIn = dynamic_cast<CLiveStandInView*>(view))
        return standIn->IsDisplayFrozen();
    if (auto* device = dynamic_cast<CTestDeviceViewFace*>(view))
        return device->IsDisplayFrozen();
    auto* obd = dynamic_cast<CTestGenericOBDView*>(view);
    // The null check comes first because the cast gives null for other views and for a null
    // pointer.
    return obd && obd->IsDisplayFrozen();
}
// The generic OBD view has no branch here, as it offers no print-ready setter; calling this with
// one changes nothing.
inline void SetViewPrintReady(CLiveView* view, BOOL ready) {
    if (auto* standIn = dynamic_cast<CLiveStandInView*>(view))
        standIn->SetPrintReady(ready);
    else if (auto* device = dynamic_cast<CTestDeviceViewFace*>(view))
        device->SetPrintReady(ready);
}
