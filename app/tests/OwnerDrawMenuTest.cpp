// The owner-drawn menus as the frame rebuilds them at every opening.
#include "resource.h"
#include "frame/OwnerDrawMenu.h"

#include "kvcom/UniqueHandle.h"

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
        kvcom::unique_hmenu first(BuildPopup());
        menus.ConvertMenu(first.get());
    }
    size_t records = menus.GetRecordCount();
    EXPECT_EQ(records, 5u); // four items and the sub-menu's one
    for (int i = 0; i < 50; ++i) {
        kvcom::unique_hmenu again(BuildPopup());
        menus.ConvertMenu(again.get());
        ASSERT_NE(RecordAt(again.get(), 0), nullptr);
    }
    EXPECT_EQ(menus.GetRecordCount(), records);
}

TEST(OwnerDrawMenu, ConvertingTheSameMenuTwiceAddsNothing) {
    COwnerDrawMenu menus;
    kvcom::unique_hmenu popup(BuildPopup());
    menus.ConvertMenu(popup.get());
    size_t records = menus.GetRecordCount();
    COwnerDrawMenuItem* status = RecordAt(popup.get(), 0);
    menus.ConvertMenu(popup.get());
    EXPECT_EQ(menus.GetRecordCount(), records);
    EXPECT_EQ(RecordAt(popup.get(), 0), status);
}

TEST(OwnerDrawMenu, TheProgramsMainMenuRebuiltKeepsItsRecordCount) {
    COwnerDrawMenu menus;
    menus.LoadToolbar(IDR_MENU_IMAGES_MAIN);
    size_t records = 0;
    for (int i = 0; i < 10; ++i) {
        kvcom::unique_hmenu main(
            ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)));
        ASSERT_NE(main.get(), nullptr);
        menus.ConvertMenu(main.get());
        if (i == 0)
            records = menus.GetRecordCount();
    }
    EXPECT_GT(records, 10u);
    EXPECT_EQ(menus.GetRecordCount(), records);
}

TEST(OwnerDrawMenu, LongItemTextIsCopiedWithABound) {
    COwnerDrawMenu menus;
    kvcom::unique_hmenu popup(BuildPopup());
    menus.ConvertMenu(popup.get());
    COwnerDrawMenuItem* rec = RecordAt(popup.get(), 3);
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
