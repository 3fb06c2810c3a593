// The tool bar of the main frame's device and page bars: buttons ordered by
// recent use, the least recently used hidden when the bar is narrow, and a
// "..." button that lists every command of the bar in an owner-drawn menu.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvui/kvui.h"
#include "frame/OwnerDrawMenu.h"

#include <vector>

class CMainFrmToolBar : public CToolBar {
public:
    // One record per button, in the order the buttons were added.
    struct ButtonRecord {
        int index = 0;
        UINT command = 0;
        BOOL alwaysShown = FALSE;
        int order = kNewOrder; // 0 = most recently used; -1 for always-shown buttons
        BOOL dropDown = FALSE; // the "..." button, shown only when a button is hidden
    };
    static constexpr int kNewOrder = 10000;

    CMainFrmToolBar();
    CMainFrmToolBar(const CMainFrmToolBar&) = delete;
    CMainFrmToolBar& operator=(const CMainFrmToolBar&) = delete;

    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }

    // Returns the new button's index.
    int AddButton(UINT command, UINT style, int image, LPCSTR text);
    int AddDropDownButton(UINT command, int image);
    void AddMenuItem(UINT command, LPCSTR text);
    void SetAlwaysShown(int index);
    void SetButtonSizes(int width, int height, int imageWidth, int imageHeight);

    int GetRequiredWidth() const;
    int GetOrdinaryButtonsWidth() const { return m_ordinaryWidth; }
    int GetFirstButtonHeight() const;
    int GetButtonWidth() const { return m_buttonWidth; }

    // Tracks the "..." menu below the button's screen rectangle.
    void TrackDropDownMenu(const RECT& buttonRect);
    // What a choice from the "..." menu does: the chosen button becomes the
    // most recently used and the command goes to the main window, unless
    // its button is disabled.
    void OnDropDownChoice(UINT command);
    // Shows and hides the buttons for a bar of this width.
    void LayoutForWidth(int width);

    const std::vector<ButtonRecord>& GetButtonRecords() const { return m_buttons; }
    HMENU GetDropDownMenu() const { return m_dropDownMenu.get(); }
    BOOL IsButtonShown(UINT command) const;

    void OnSize(UINT type, int cx, int cy) override;
    // The bar's face is the plain button face the rebar band shows; filled
    // here instead of asking the rebar to draw its whole background again.
    BOOL OnEraseBkgnd(HDC dc) override;

private:
    BOOL OnDrawItem(LPDRAWITEMSTRUCT item);
    void Recount();
    void Renumber();
    void MoveToFront(ButtonRecord& chosen);
    ButtonRecord* FindByCommand(UINT command);
    BOOL IsCommandEnabled(UINT command) const;

    COwnerDrawMenu m_menu;
    // After m_menu so the menu goes before the images its items draw with.
    kvcom::unique_hmenu m_dropDownMenu;
    std::vector<ButtonRecord> m_buttons;
    int m_kind = 0;
    int m_buttonWidth = 0;
    int m_alwaysCount = 0, m_alwaysWidth = 0;
    int m_ordinaryCount = 0, m_ordinaryWidth = 0;
    int m_highestOrder = -1;
};
