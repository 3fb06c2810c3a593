// The base of every live device view: a form view that hosts one device
// control, with the operations the main frame calls on any device (control
// access, record data type, create and configure the control, connected,
// print ready, freeze). Printing, export and copy through the host/control
// contract belong here too and come with the device views that print.
#pragma once

#include "kvui/kvui.h"

#include <objbase.h>

class CMainFrame;
class CKelvarinSettings;
struct IVerticalToolbar;

class CLiveView : public CFormView {
public:
    explicit CLiveView(UINT templateId);
    ~CLiveView() override;

    // The hosted control's IUnknown (borrowed), null while there is none.
    virtual IUnknown* GetControlUnknown() const = 0;
    // What Data Capture stores from this view (record data type 0 to 9).
    virtual int GetRecordDataType() const = 0;
    // Creates and wires the device control; nothing when it exists.
    virtual int CreateDeviceControl() = 0;
    virtual void ApplyDeviceSettings() = 0;
    virtual BOOL IsConnected() const = 0;
    virtual BOOL IsConnecting() const { return FALSE; }
    virtual BOOL IsPrintReady() const = 0;
    virtual void UnfreezeDisplay() = 0;
    virtual void FreezeDisplay() = 0;

    // Sets the control's vertical tool bar state: IVerticalToolbar::SetState's
    // result, 0 when the control has no tool bar.
    long SetToolbarState(long state);

    CMainFrame* m_pMainFrame = nullptr;

protected:
    void OnDestroy() override;
    // Drops the interfaces cached from the control, before the control goes.
    void ForgetControlInterfaces();
    CKelvarinSettings* m_pSettings;

private:
    IVerticalToolbar* m_toolbar = nullptr; // one reference, fetched on first use
};
