#include "CLiveView.h"

#include "shell/KelvarinSettings.h"

#include "DiagnosticContract.h"

CLiveView::CLiveView(UINT templateId) : CFormView(templateId), m_pSettings(GetAppSettings()) {}

CLiveView::~CLiveView() {
    if (m_toolbar)
        m_toolbar->Release();
}

long CLiveView::SetToolbarState(long state) {
    if (!m_toolbar) {
        IUnknown* control = GetControlUnknown();
        if (!control || FAILED(control->QueryInterface(IID_IVerticalToolbar,
                                                       reinterpret_cast<void**>(&m_toolbar))))
            m_toolbar = nullptr;
    }
    if (!m_toolbar)
        return 0;
    return m_toolbar->SetState(state);
}

void CLiveView::ForgetControlInterfaces() {
    if (m_toolbar) {
        m_toolbar->Release();
        m_toolbar = nullptr;
    }
}

void CLiveView::OnDestroy() {
    // The control goes with the view's window: the cached interface too.
    ForgetControlInterfaces();
    CFormView::OnDestroy();
}
