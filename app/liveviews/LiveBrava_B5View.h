// The Brava B5 view: no device control, only a backdrop (a bitmap on the
// tester's colour) behind the outside program's window.
#pragma once

#include "CLiveView.h"

inline constexpr COLORREF kBravaBackdropColor = RGB(161, 183, 207);

class CLiveBrava_B5View : public CLiveView {
public:
    CLiveBrava_B5View();

    IUnknown* GetControlUnknown() const override { return nullptr; }
    int GetRecordDataType() const override { return 8; }
    int CreateDeviceControl() override { return 0; }
    void ApplyDeviceSettings() override {}
    BOOL IsConnected() const override { return FALSE; }
    BOOL IsPrintReady() const override { return m_printReady; }
    void UnfreezeDisplay() override {}
    void FreezeDisplay() override {}

    // The backdrop bitmap's size; 0, 0 when it did not load.
    SIZE GetBackdropSize() const { return m_backdropSize; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
    void OnSize(UINT, int, int) override {}

private:
    CBitmap m_backdrop;
    SIZE m_backdropSize{0, 0};
    bool m_printReady = false;
};
