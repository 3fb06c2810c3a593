// The document bar: a dialog bar holding one tab per open document view. It
// follows the active MDI child and activates a child when its tab is clicked.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvui/kvui.h"

#include <memory>
#include <vector>

class CDocumentBar : public CDialogBar {
public:
    CDocumentBar();

    BOOL Create(CWnd* parent, UINT templateId, UINT style, BOOL resizeDocked);
    void AddDocumentTab(CView* view, int image);
    BOOL RemoveDocumentTab(CView* view);
    BOOL SelectDocumentTab(CFrameWnd* frame);
    BOOL DeselectDocumentTab(CFrameWnd* frame);
    BOOL SetCurrentDocumentTitle(const CString& title);
    int GetSelectedIndex();

    int GetTabCount() const { return static_cast<int>(m_entries.size()); }
    CMDIChildWnd* GetTabFrame(int index) const;
    CString GetTabText(int index) const;
    HWND GetTabControl() const { return m_tabs; }

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    struct Entry {
        CView* view;
        CMDIChildWnd* frame;
    };
    int IndexOfFrame(const CFrameWnd* frame) const;
    void ShowEmptyText(BOOL empty);
    void Highlight(int index, BOOL on);

    CSize m_dockedSize, m_floatingSize;
    BOOL m_resizeDocked = FALSE;
    HWND m_tabs = nullptr;
    // The tabs show these images; kept as long as the bar object.
    kvcom::unique_himagelist m_images;
    std::vector<std::unique_ptr<Entry>> m_entries;
    int m_selected = -1;
};
