// CLinkToolbar: the live-data control's vertical toolbar on the widget
// library's CVerticalToolbar. It holds the buttons' bitmaps, adds the button
// groups of the shown data type or of the tester, and keeps its strip on the
// control's left edge: 0, 68 or 150 pixels wide by the toolbar state.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvwidgets/VerticalToolbar.h"

#include <map>
#include <memory>

namespace kvlink {

// What the groups depend on.
struct ToolbarContext {
    bool LiveMode = false;
    bool VciMode = false;
    long TesterType = 0;
    bool HasTriggerFrame = false;
};

class CLinkToolbar {
public:
    // Groups of buttons (Part of the control's face): 0 clear, 1 Pax1,
    // 2 Fennick, 3 gas analyzer, 4 select and views, 5/6 pause, 7 no line
    // views, 8 grid lines and cursors, 9 time plot.
    static int Width(long state) { return state == 1 ? 68 : state == 2 ? 150 : 0; }

    bool Exists() const { return m_toolbar && m_toolbar->m_hWnd; }
    HWND Window() const { return Exists() ? m_toolbar->m_hWnd : nullptr; }
    bool Create(HWND parent, kvatl::CMessageMap* owner, long state);
    void Destroy();

    // Every button removed, then the groups of the data type (5: the tester's).
    void SetupForDataType(long dataType, const ToolbarContext& context);
    void AddGroup(int group, const ToolbarContext& context);
    void Enable(UINT id, bool enable);
    void Check(UINT id, bool down);
    void Show(UINT id, bool shown);
    void Place(HWND parent, long state);

private:
    void AddButton(UINT id, UINT bitmap, UINT caption, UINT tooltip);
    HBITMAP Bitmap(UINT id);

    std::unique_ptr<kvwidgets::CVerticalToolbar> m_toolbar;
    std::map<UINT, kvcom::unique_hbitmap> m_bitmaps;
};

} // namespace kvlink
