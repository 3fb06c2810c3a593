// A composite ActiveX control: a dialog template (WS_CHILD | DS_CONTROL)
// becomes the control's window at in-place activation, its children made
// from the template (and in WM_INITDIALOG), ActiveX controls among them as
// "KvAxWin" windows whose text names the control. The ambient back colour paints
// the dialog and its static children; Tab, Return and Escape work through
// the dialog manager; the extent starts as the template's size. T names its
// template as `static constexpr UINT IDD`.
#pragma once

#include "kvatlwin/AxHost.h"
#include "kvatlwin/Control.h"
#include "kvatlwin/DialogImpl.h"
#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/Units.h"

namespace kvatl {

class CompositeControlCore {
public:
    // Rebuilds the background brush from the ambient back colour.
    void RebuildBrush(const CComControlBase& control);
    HBRUSH Brush() const { return m_brush.get(); }
    COLORREF Color() const { return m_color; }
    // WM_CTLCOLORDLG / WM_CTLCOLORSTATIC.
    LRESULT OnCtlColor(HDC dc);
    // Active: the dialog and its children printed into di.hdc; inactive: a
    // grey box with a black frame and the centred words "ATL Composite Control".
    static HRESULT Draw(HWND dialog, const DrawInfo& di);
    // Dialog keys (Tab, arrows, Return, Escape, mnemonics) that the focus
    // control does not claim for itself go to the dialog manager: S_OK.
    // Everything else is left to the host's loop (S_FALSE), so typing still
    // gets its WM_CHAR.
    static HRESULT TranslateAccelerator(HWND dialog, MSG* msg);

private:
    unique_hbrush m_brush;
    COLORREF m_color = 0;
};

template <class T> class CComCompositeControl : public CComControlBase, public CDialogImpl {
public:
    using CDialogImpl::m_hWnd;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        if (mapId != 0)
            return FALSE;
        switch (msg) {
        case WM_INITDIALOG:
            lResult = TRUE;
            return TRUE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
            if (!m_core.Brush())
                m_core.RebuildBrush(*this);
            lResult = m_core.OnCtlColor(reinterpret_cast<HDC>(wParam));
            return TRUE;
        default:
            break;
        }
        bool paint = false;
        return ControlDefaultMessage(*this, hWnd, msg, wParam, lParam, lResult, paint);
    }

protected:
    // The template is T::IDD in the module's resources.
    CComCompositeControl() : CDialogImpl(T::IDD, ModuleInstance()) {
        SetInitialExtentPixels(DialogTemplatePixelsOnce(ModuleInstance(), T::IDD));
    }

    HWND ControlWindow() const override { return m_hWnd; }
    HWND CreateControlWindow(HWND parent, const RECT&) override {
        AxWinInit(); // the template may host controls of its own
        m_core.RebuildBrush(*this);
        return this->Create(parent);
    }
    void DestroyControlWindow() override {
        if (m_hWnd)
            this->DestroyWindow();
    }
    HRESULT OnDraw(const DrawInfo& di) override { return CompositeControlCore::Draw(m_hWnd, di); }
    HRESULT OnTranslateAccelerator(MSG* msg) override {
        return CompositeControlCore::TranslateAccelerator(m_hWnd, msg);
    }
    DWORD ControlInfoFlags() const override { return CTRLINFO_EATS_RETURN | CTRLINFO_EATS_ESCAPE; }
    void OnAmbientChanged(DISPID id) override {
        if (id == DISPID_AMBIENT_BACKCOLOR || id == DISPID_UNKNOWN) {
            m_core.RebuildBrush(*this);
            if (m_hWnd)
                ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
    }
    const CompositeControlCore& Core() const { return m_core; }

private:
    static SIZE DialogTemplatePixelsOnce(HINSTANCE resources, UINT templateId);
    CompositeControlCore m_core;
};

template <class T>
SIZE CComCompositeControl<T>::DialogTemplatePixelsOnce(HINSTANCE resources, UINT templateId) {
    // Measured once per control class: the template does not change.
    static const SIZE size = DialogTemplatePixels(resources, templateId);
    return size;
}

} // namespace kvatl
