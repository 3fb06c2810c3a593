// Dialogs from a module's dialog templates, modal or modeless, routed through
// the same message maps as windows.
#pragma once

#include "kvatlwin/WindowImpl.h"

namespace kvatl {

class CDialogImpl : public CWindowImplRoot {
public:
    // The template is looked up in resources (the using module by default).
    explicit CDialogImpl(UINT templateId, HINSTANCE resources = ModuleInstance())
        : m_templateId(templateId), m_resources(resources) {
        MakeDialog();
    }

    // Runs the dialog modally; returns the EndDialog value, or -1 when the
    // template is missing or the dialog could not be made.
    INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM initParam = 0);
    // Makes a modeless dialog (a pane when the template is a child).
    HWND Create(HWND parent, LPARAM initParam = 0);
    BOOL EndDialog(INT_PTR result) { return ::EndDialog(m_hWnd, result); }
    // Keyboard navigation for a modeless dialog: call from the message loop.
    BOOL IsDialogMessage(MSG* msg) { return m_hWnd && ::IsDialogMessageA(m_hWnd, msg); }

    UINT TemplateId() const { return m_templateId; }
    HINSTANCE Resources() const { return m_resources; }

private:
    UINT m_templateId;
    HINSTANCE m_resources;
};

} // namespace kvatl
