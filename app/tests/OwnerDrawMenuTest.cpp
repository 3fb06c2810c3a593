// The owner-drawn menus as the frame rebuilds them at every opening.
#include "resource.h"
#include "frame/OwnerDrawMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

COwnerDrawMenuItem* RecordAt(HMENU menu, UINT pos) {
    MENUITEMINFO mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_FTYPE | MIIM_DATA;
    if (!::GetMenuItemInfo(menu, pos, TRUE, &mii) || !(mii.fType & MFT_OWNERDRAW))
        return nullptr;
    return reinterpret_cast<COwnerDrawMenuItem*>(mii.dwItemData);
}

struct MenuHolder {
    explicit MenuHolder(HMENU m) : menu(m) {}
    ~MenuHolder() {
        if (menu)
            ::DestroyMenu(menu);
    }
    HMENU menu;
};

const std::string kLongText = std::string(200, 'L') + "\tCtrl+L";

HMENU BuildPopup() {
    HMENU popup = ::CreatePopupMenu();
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuA(sub, MF_STRING, ID_TOOLS_GAS, "&Gas Analyzer\tCtrl+1");
    ::AppendMenuA(popup, MF_STRING, ID_VIEW_STATUSBAR, "&Status Bar");
    ::AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Tools");
    ::AppendMenuA(popup, MF_STRING, ID_APP_ABOUT, kLongText.c_str());
    return popup;
}

TEST(OwnerDrawMenu, RebuildingAMenuReusesItsRecords) {
    COwnerDrawMenu menus;
    {
        MenuHolder first(BuildPopup());
        menus.ConvertMenu(first.menu);
    }
    size_t records = menus.GetRecordCount();
    EXPECT_EQ(records, 5u); // four items and the sub-menu's one
    for (int i = 0; i < 50; ++i) {
        MenuHolder again(BuildPopup());
        menus.ConvertMenu(again.menu);
        ASSERT_NE(RecordAt(again.menu, 0), nullptr);
    }
    EXPECT_EQ(menus.GetRecordCount(), records);
}

TEST(OwnerDrawMenu, ConvertingTheSameMenuTwiceAddsNothing) {
    COwnerDrawMenu menus;
    MenuHolder popup(BuildPopup());
    menus.ConvertMenu(popup.menu);
    size_t records = menus.GetRecordCount();
    COwnerDrawMenuItem* status = RecordAt(popup.menu, 0);
    menus.ConvertMenu(popup.menu);
    EXPECT_EQ(menus.GetRecordCount(), records);
    EXPECT_EQ(RecordAt(popup.menu, 0), status);
}

TEST(OwnerDrawMenu, TheProgramsMainMenuRebuiltKeepsItsRecordCount) {
    COwnerDrawMenu menus;
    menus.LoadToolbar(IDR_MENU_IMAGES_MAIN);
    size_t records = 0;
    for (int i = 0; i < 10; ++i) {
        MenuHolder main(::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)));
        ASSERT_NE(main.menu, nullptr);
        menus.ConvertMenu(main.menu);
        if (i == 0)
            records = menus.GetRecordCount();
    }
    EXPECT_GT(records, 10u);
    EXPECT_EQ(menus.GetRecordCount(), records);
}

TEST(OwnerDrawMenu, LongItemTextIsCopiedWithABound) {
    COwnerDrawMenu menus;
    MenuHolder popup(BuildPopup());
    menus.ConvertMenu(popup.menu);
    COwnerDrawMenuItem* rec = RecordAt(popup.menu, 3);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->id, ID_APP_ABOUT);
    size_t length = strnlen(rec->text, sizeof(rec->text));
    ASSERT_LT(length, sizeof(rec->text));
    EXPECT_EQ(std::string(rec->text), kLongText.substr(0, sizeof(rec->text) - 1));

    std::string huge(5000, 'x');
    COwnerDrawMenuItem* direct = menus.AddItem(huge.c_str(), 4711);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(strnlen(direct->text, sizeof(direct->text)), sizeof(direct->text) - 1);
    EXPECT_EQ(menus.AddItem(huge.c_str(), 4711), direct);
    EXPECT_NE(menus.AddItem(nullptr, 4712), nullptr);
}

} // namespace
