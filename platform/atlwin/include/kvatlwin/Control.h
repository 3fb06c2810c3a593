// A windowed ActiveX control: its own window class, created as the host's
// child at in-place activation, painted through OnDraw.
//
//   class CMyCtl : public kvcom::ComObject<CMyCtl, kvcom::Dual<IMyCtl>,
//                                          kvatl::CComControl<CMyCtl>, ...>
//
// T's message map, if it has one, ends by chaining to CComControl<T>'s.
#pragma once

#include "kvatlwin/ControlBase.h"
#include "kvatlwin/WindowImpl.h"

namespace kvatl {

// The control-side handling both kinds of control share; paint says a
// WM_PAINT came (left to the caller).
BOOL ControlDefaultMessage(CComControlBase& control, HWND hWnd, UINT msg, WPARAM wParam,
                           LPARAM lParam, LRESULT& lResult, bool& paint);
// WM_PAINT of a windowed control: OnDraw over the client area.
void PaintControl(CComControlBase& control, HWND hWnd);

template <class T> class CComControl : public CComControlBase, public CWindowImpl<T> {
public:
    using CWindowImpl<T>::m_hWnd;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        if (mapId != 0)
            return FALSE;
        bool paint = false;
        BOOL handled = ControlDefaultMessage(*this, hWnd, msg, wParam, lParam, lResult, paint);
        if (paint) {
            PaintControl(*this, hWnd);
            lResult = 0;
            return TRUE;
        }
        return handled;
    }

protected:
    CComControl() = default;
    HWND ControlWindow() const override { return m_hWnd; }
    HWND CreateControlWindow(HWND parent, const RECT& pos) override {
        return this->Create(parent, pos, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    }
    void DestroyControlWindow() override {
        if (m_hWnd)
            this->DestroyWindow();
    }
};

} // namespace kvatl
