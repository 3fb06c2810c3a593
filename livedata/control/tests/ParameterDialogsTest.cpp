// The parameter selection dialogs on a real display, driven as a user does
// (clicks, control-clicks, double clicks, keys, buttons) and read back from
// their child windows: "Select Parameters" (130), "Select Parameter" (149)
// and "Build a Custom Display" (258); then "Select Parameters..." through
// the control into its data record. Error boxes are read and answered by
// the dialog watcher.
#include "InProcessSupport.h"

#include "CustomDataSetupDlg.h"
#include "SelectParameterDlg.h"
#include "SelectParametersDlg.h"
#include "SelectionDialogIds.h"

#include "kvtesting/DialogWatcher.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kvlink;
using kvtest::Hr;

// Twelve parameters "P00".."P10" (numeric) and "VIN" (text, index 11).
OwnedList<CParameterInfo> Parameters() {
    OwnedList<CParameterInfo> list;
    // The position in the list is the parameter's index, the number that the dialogs take and give
    // back; label and index agree, so "P07" is index 7.
    for (long i = 0; i < 12; ++i) {
        auto p = std::make_unique<CParameterInfo>();
        p->ParamType = i == 11 ? PARAM_TYPE_STRING : PARAM_TYPE_NUMERIC;
        wchar_t label[8];
        std::swprintf(label, 8, L"P%02ld", i);
        p->Label = i == 11 ? std::wstring(L"VIN") : std::wstring(label);
        list.Append(std::move(p));
    }
    return list;
}

// Reads the items from top to bottom. LB_GETTEXT does not check the buffer's size, so a text may
// have at most 63 characters before its terminator.
std::vector<std::wstring> ListTexts(HWND list) {
    std::vector<std::wstring> texts;
    const int n = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[64] = {};
        ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// LB_FINDSTRINGEXACT matches the whole text without regard to case, and the start of -1 searches
// from the top. A text that is not in the list gives LB_ERR.
int Find(HWND list, const wchar_t* text) {
    return static_cast<int>(::SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text)));
}

// A click on a list item, with Ctrl held or not; a double click.
void ClickItem(HWND list, const wchar_t* text, bool control = false) {
    // The rectangle is in the list's client coordinates, as the mouse messages expect. Nothing
    // scrolls the item into view, so it has to be visible for the click to land on it.
    RECT r{};
    ::SendMessageW(list, LB_GETITEMRECT, Find(list, text), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The button-up message drops MK_LBUTTON, since the button is no longer down by then, but
    // keeps MK_CONTROL.
    const WPARAM keys = MK_LBUTTON | (control ? MK_CONTROL : 0);
    ::SendMessageW(list, WM_LBUTTONDOWN, keys, at);
    ::SendMessageW(list, WM_LBUTTONUP, keys & ~MK_LBUTTON, at);
}

// Sends the order Windows produces for a real double click: down, up, double click, up. The first
// click therefore selects the item before the double click arrives.
void DoubleClickItem(HWND list, const wchar_t* text) {
    ClickItem(list, text);
    RECT r{};
    ::SendMessageW(list, LB_GETITEMRECT, Find(list, text), reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageW(list, WM_LBUTTONUP, 0, at);
}

// BM_CLICK is sent, not posted, so the dialog has handled the button when this returns and its
// lists can be read at once. An error box raised by the click has to be answered by the watcher
// before that.
void Click(HWND dialog, int id) {
    ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// An id that the dialog does not have also gives false, because IsWindowEnabled fails on a null
// handle.
bool Enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

// Whether any pixel of the item's text area has this colour.
bool ItemShows(HWND list, const wchar_t* text, COLORREF colour) {
    RECT item{};
    ::SendMessageW(list, LB_GETITEMRECT, Find(list, text), reinterpret_cast<LPARAM>(&item));
    // The capture covers the whole window with its frame, while the item rectangle counts from the
    // client area's corner.
    const kvtest::Capture shot = kvtest::CaptureWindow(list);
    RECT window{};
    ::GetWindowRect(list, &window);
    POINT origin{0, 0};
    ::ClientToScreen(list, &origin);
    // The offset from window corner to client corner: with a border 2 pixels wide, client point
    // (0, 0) is pixel (2, 2) of the capture.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    // Pixels beyond the capture are skipped, so an item partly out of view is searched only where
    // it shows. The colour has to match exactly; a blended edge pixel does not count.
    for (int y = item.top; y < item.bottom; ++y)
        for (int x = item.left; x < item.right; ++x)
            if (x + dx < shot.width && y + dy < shot.height && shot.At(x + dx, y + dy) == colour)
                return true;
    return false;
}

// Holds what the dialog tests share: the twelve parameters, the watcher that answers error boxes,
// and the windows to destroy at the end.
class ParameterDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The fatal assertion ends SetUp on failure, and the test body is then not run.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        params = Parameters();
        // The dialogs under test are the test's to drive; only error boxes are answered.
        for (const wchar_t* caption :
             {L"Select Parameters", L"Select Parameter", L"Build a Custom Display"})
            watcher.Ignore(caption);
    }
    void TearDown() override {
        // A test may have destroyed its window itself, so each handle is checked first. The
        // windows go before OLE is shut down.
        for (HWND w : made)
            if (::IsWindow(w))
                ::DestroyWindow(w);
        ::OleUninitialize();
    }
    // A dialog made modeless, shown, for its children to be driven and read.
    HWND Show(kvatl::CDialogImpl& dialog) {
        // Returns null when creation fails, which each test asserts against before it looks for
        // child windows.
        HWND w = dialog.Create(nullptr);
        if (w) {
            ::ShowWindow(w, SW_SHOW);
            ::UpdateWindow(w);
            // Remembered even if the test closes the dialog, since a window that is only hidden
            // still has to be destroyed by TearDown.
            made.push_back(w);
        }
        return w;
    }
    // The error boxes the watcher read and answered.
    std::vector<std::wstring> BoxesSeen() {
        // The list grows over the whole test and is not reset, so a later check for the same count
        // shows that no further box came up.
        std::vector<std::wstring> texts;
        for (const auto& s : watcher.Seen())
            if (s.caption == L"Error")
                texts.push_back(s.caption + L": " + s.text);
        return texts;
    }

    // Handed to the dialogs' set-up calls; indices in the tests refer to positions in this list.
    OwnedList<CParameterInfo> params;
    // One watcher serves the whole test, so boxes from several dialogs in a row are collected
    // together.
    kvtest::DialogWatcher watcher;
    std::vector<HWND> made;
};

TEST_F(ParameterDialogs, SelectParametersRefusesMoreThanTheMaximumAndMovesAndEmptiesItsList) {
    // The dialog writes into this vector on OK, so it has to outlive the dialog; it is declared
    // first and thus destroyed last.
    std::vector<long> chosen{0, 1, 2, 3, 4, 5};
    CSelectParametersDlg dialog;
    // At most 8 parameters may be shown, and the true flag keeps text parameters from being added.
    dialog.SetUp(params, chosen, 8, true);
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    HWND available = ::GetDlgItem(d, IDC_SELECT_AVAILABLE),
         shown = ::GetDlgItem(d, IDC_SELECT_CHOSEN);
    EXPECT_EQ(ListTexts(shown),
              (std::vector<std::wstring>{L"P00", L"P01", L"P02", L"P03", L"P04", L"P05"}));
    EXPECT_EQ(ListTexts(available),
              (std::vector<std::wstring>{L"P06", L"P07", L"P08", L"P09", L"P10", L"VIN"}));
    // Nothing is selected yet, so there is nothing to add; OK is already enabled because the right
    // list is not empty.
    EXPECT_FALSE(Enabled(d, IDC_SELECT_ADD));
    EXPECT_TRUE(Enabled(d, IDOK));

    // Three more would make nine: refused with the maximum named, nothing moves.
    ClickItem(available, L"P06");
    ClickItem(available, L"P07", true);
    ClickItem(available, L"P08", true);
    ASSERT_TRUE(Enabled(d, IDC_SELECT_ADD));
    Click(d, IDC_SELECT_ADD);
    EXPECT_EQ(BoxesSeen(), std::vector<std::wstring>{
                               L"Error: You have selected too many parameters for display in this "
                               L"mode. Reduce the number of parameters selected to less than 8 "
                               L"and try again."});
    // Still the six from the start: a refused add takes none of the three, not even the two that
    // would have fitted.
    EXPECT_EQ(ListTexts(shown).size(), 6u);
    // Two are taken, in their order, at the end.
    ClickItem(available, L"P08", true);
    // The refusal left the three items selected, so the control-click has just taken P08 out
    // again. P06 and P07 remain, and 6 + 2 = 8 is exactly the allowed maximum.
    Click(d, IDC_SELECT_ADD);
    // Still the one box from the refusal, so the second add raised none.
    EXPECT_EQ(BoxesSeen().size(), 1u);
    EXPECT_EQ(ListTexts(shown), (std::vector<std::wstring>{L"P00", L"P01", L"P02", L"P03", L"P04",
                                                           L"P05", L"P06", L"P07"}));
    EXPECT_EQ(ListTexts(available), (std::vector<std::wstring>{L"P08", L"P09", L"P10", L"VIN"}));
    // The added items have left this list and took the selection with them.
    EXPECT_FALSE(Enabled(d, IDC_SELECT_ADD));

    // "U" and "D" move the one selected item and keep it selected.
    ClickItem(shown, L"P00");
    EXPECT_FALSE(Enabled(d, IDC_SELECT_UP));
    EXPECT_TRUE(Enabled(d, IDC_SELECT_DOWN));
    Click(d, IDC_SELECT_DOWN);
    Click(d, IDC_SELECT_DOWN);
    // Two steps down take P00 from row 0 to row 2, giving P01, P02, P00; the step up further below
    // leaves P01, P00, P02.
    EXPECT_EQ(ListTexts(shown)[2], L"P00");
    // LB_GETSEL gives a positive value for a selected item and LB_ERR, which is negative, on
    // failure, so a test against zero alone would not do.
    EXPECT_GT(::SendMessageW(shown, LB_GETSEL, 2, 0), 0);
    Click(d, IDC_SELECT_UP);
    EXPECT_EQ(ListTexts(shown)[1], L"P00");
    // A click without Ctrl replaces the selection, so P07 is the single selected item here.
    ClickItem(shown, L"P07");
    EXPECT_FALSE(Enabled(d, IDC_SELECT_DOWN)) << "the last item";
    // Accept writes the order back.
    Click(d, IDOK);
    // Row by row the labels are P01, P00, P02 up to P07, stored as parameter indices and not as
    // labels.
    EXPECT_EQ(chosen, (std::vector<long>{1, 0, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ParameterDialogs, RemoveAllEmptiesTheListAndCancelLeavesTheCallersOrder) {
    // Deliberately out of index order, to show that the right list follows the caller's order and
    // is not sorted.
    std::vector<long> chosen{3, 1};
    CSelectParametersDlg dialog;
    // With the false flag text parameters may be added like the numeric ones, which the double
    // click on VIN relies on.
    dialog.SetUp(params, chosen, 8, false);
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    HWND available = ::GetDlgItem(d, IDC_SELECT_AVAILABLE),
         shown = ::GetDlgItem(d, IDC_SELECT_CHOSEN);
    EXPECT_EQ(ListTexts(shown), (std::vector<std::wstring>{L"P03", L"P01"}));
    Click(d, IDC_SELECT_REMOVE_ALL);
    EXPECT_TRUE(ListTexts(shown).empty());
    // All twelve are back on the left, the two removed ones included.
    EXPECT_EQ(ListTexts(available).size(), 12u);
    // An empty selection cannot be accepted, so OK is disabled together with the button that
    // empties the list.
    EXPECT_FALSE(Enabled(d, IDOK));
    EXPECT_FALSE(Enabled(d, IDC_SELECT_REMOVE_ALL));
    // A double click adds, one on the right removes again.
    DoubleClickItem(available, L"VIN");
    EXPECT_EQ(ListTexts(shown), std::vector<std::wstring>{L"VIN"}) << "the custom list shows texts";
    DoubleClickItem(shown, L"VIN");
    EXPECT_TRUE(ListTexts(shown).empty());
    Click(d, IDCANCEL);
    // The edits lived in the dialog only; the caller's vector is written on OK and not on Cancel.
    EXPECT_EQ(chosen, (std::vector<long>{3, 1}));
    EXPECT_TRUE(BoxesSeen().empty());
}

TEST_F(ParameterDialogs, ATextParameterIsGreyAndSelectableButCannotBeAdded) {
    std::vector<long> chosen{0};
    CSelectParametersDlg dialog;
    // The same true flag as in the test of the maximum; here its effect on VIN is what counts.
    dialog.SetUp(params, chosen, 8, true);
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    HWND available = ::GetDlgItem(d, IDC_SELECT_AVAILABLE);
    EXPECT_TRUE(ItemShows(available, L"VIN", RGB(128, 128, 128)));
    // The counter-check: a numeric item has no grey pixel, so the grey belongs to the text
    // parameter and not to the list as a whole.
    EXPECT_FALSE(ItemShows(available, L"P05", RGB(128, 128, 128)));
    ClickItem(available, L"VIN");
    // The click does select VIN, so the disabled Add button below comes from the item's type and
    // not from a missing selection.
    EXPECT_GT(::SendMessageW(available, LB_GETSEL, Find(available, L"VIN"), 0), 0);
    EXPECT_FALSE(Enabled(d, IDC_SELECT_ADD)) << "only a text is selected";
    EXPECT_TRUE(ItemShows(available, L"VIN", RGB(128, 128, 128))) << "grey when selected too";
    ClickItem(available, L"P05", true);
    // Ctrl keeps VIN selected beside P05; one numeric item in the selection is enough to enable
    // the button.
    EXPECT_TRUE(Enabled(d, IDC_SELECT_ADD));
    EXPECT_TRUE(ItemShows(available, L"P05", RGB(0, 0, 128))) << "a selected item is navy";
    // Of the two selected items only P05 moves; VIN is passed over without blocking the add.
    Click(d, IDC_SELECT_ADD);
    EXPECT_EQ(ListTexts(::GetDlgItem(d, IDC_SELECT_CHOSEN)),
              (std::vector<std::wstring>{L"P00", L"P05"}));
    EXPECT_NE(Find(available, L"VIN"), LB_ERR) << "the text stays available";
}

TEST_F(ParameterDialogs, SelectParameterOffersWhatTheViewLacksAndADoubleClickChooses) {
    CSelectParameterDlg dialog;
    // Indices 0 and 2 are the parameters the view already has, so P00 and P02 are left out and ten
    // of the twelve remain.
    dialog.SetParameters(params, {0, 2}, true);
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    HWND list = ::GetDlgItem(d, IDC_SELECT_ONE_LIST);
    EXPECT_EQ(ListTexts(list), (std::vector<std::wstring>{L"P01", L"P03", L"P04", L"P05", L"P06",
                                                          L"P07", L"P08", L"P09", L"P10", L"VIN"}));
    EXPECT_FALSE(Enabled(d, IDOK));
    EXPECT_TRUE(ItemShows(list, L"VIN", RGB(128, 128, 128)));
    ClickItem(list, L"VIN");
    EXPECT_FALSE(Enabled(d, IDOK)) << "a text cannot be chosen";
    DoubleClickItem(list, L"VIN");
    EXPECT_TRUE(::IsWindowVisible(d)) << "nor by a double click";
    // -1 stands for no choice made.
    EXPECT_EQ(dialog.ChosenIndex(), -1);
    ClickItem(list, L"P04");
    EXPECT_TRUE(Enabled(d, IDOK));
    // The first click of the pair selects P06 and the double click accepts it, without the OK
    // button.
    DoubleClickItem(list, L"P06");
    EXPECT_FALSE(::IsWindowVisible(d)) << "accepted";
    // The parameter's index, not the list row: with P00 and P02 missing, P06 stands in row 4, yet
    // 6 is returned.
    EXPECT_EQ(dialog.ChosenIndex(), 6);
}

TEST_F(ParameterDialogs, SelectParameterCancelLeavesNoChoice) {
    CSelectParameterDlg dialog;
    // No parameter is excluded, so list rows and parameter indices coincide in this test.
    dialog.SetParameters(params, {}, false);
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    HWND list = ::GetDlgItem(d, IDC_SELECT_ONE_LIST);
    EXPECT_EQ(ListTexts(list).size(), 12u);
    ClickItem(list, L"VIN");
    EXPECT_TRUE(Enabled(d, IDOK)) << "texts are choosable without the flag";
    Click(d, IDCANCEL);
    // VIN was selected when Cancel was pressed, so a selection alone does not count as a choice.
    EXPECT_EQ(dialog.ChosenIndex(), -1);
    ::DestroyWindow(d);
    // OK takes the selected item.
    HWND again = Show(dialog);
    // The same dialog object gets a second window, which is possible because the first was
    // destroyed just before.
    ASSERT_NE(again, nullptr);
    ClickItem(::GetDlgItem(again, IDC_SELECT_ONE_LIST), L"VIN");
    Click(again, IDOK);
    // VIN is the last of the twelve, index 11.
    EXPECT_EQ(dialog.ChosenIndex(), 11);
}

// ---- Build a Custom Display ------------------------------------------------------

// A combo's selection moved by the arrow keys, as a user picks an item.
void Pick(HWND dialog, int combo, int index) {
    // CB_SETCURSEL sends the dialog no notification, so the selection is set one row above the
    // target and the arrow key makes the last step, which the dialog does hear of. For index 11
    // that is row 10 first, then down to 11.
    HWND c = ::GetDlgItem(dialog, combo);
    ::SetFocus(c);
    ::SendMessageW(c, CB_SETCURSEL, index - 1, 0);
    ::SendMessageW(c, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(c, WM_KEYUP, VK_DOWN, 0);
}

// Gives the selected row, or CB_ERR when the combo has no selection. In a parameter combo the row
// is the parameter's index.
LRESULT Selection(HWND dialog, int combo) {
    return ::SendMessageW(::GetDlgItem(dialog, combo), CB_GETCURSEL, 0, 0);
}

// Adds to the base fixture the slots that the custom display dialog reads when it opens and
// replaces when it is accepted.
class CustomDisplay : public ParameterDialogs {
protected:
    // Two slots: a bar graph of P03 and a line graph of P07.
    void SetUp() override {
        // The base set-up comes first: it starts OLE and fills the parameters that the slots'
        // indices point into.
        ParameterDialogs::SetUp();
        for (auto [code, index] : {std::pair<long, long>{kSlotBarGraph, 3}, {kSlotLineGraph, 7}}) {
            auto slot = std::make_unique<CustomSlot>();
            slot->Code = code;
            slot->Params.push_back(index);
            slots.Append(std::move(slot));
        }
    }
    // Declared in the fixture so that it outlives each dialog working on it; its size tells
    // whether an accept has gone through.
    OwnedList<CustomSlot> slots;
};

TEST_F(CustomDisplay, TheRowsShowTheSlotsAndTheDisplayTypesWithoutLineGraphsForAFreezeFrame) {
    // Both passes start from the same two slots, because each ends with a refused OK that leaves
    // them as they were.
    for (bool lineGraphs : {true, false}) {
        CCustomDataSetupDlg dialog;
        dialog.SetUp(params, slots, lineGraphs);
        HWND d = Show(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(kvtest::WindowTextOf(d), L"Build a Custom Display");
        // Parameter combos have the ids 1033 to 1038 and type combos 1039 to 1044, so row k,
        // counted from 0, pairs 1033 + k with 1039 + k.
        HWND types = ::GetDlgItem(d, 1039);
        std::vector<std::wstring> names;
        for (int i = 0; i < ::SendMessageW(types, CB_GETCOUNT, 0, 0); ++i) {
            wchar_t text[32] = {};
            ::SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            names.push_back(text);
        }
        std::vector<std::wstring> expected{L"None", L"Bar Graph", L"Gauge", L"Analog Meter",
                                           L"Digital Meter"};
        if (lineGraphs)
            expected.push_back(L"Line Graph");
        EXPECT_EQ(names, expected);
        // Each of the six parameter combos offers all twelve parameters, VIN included.
        for (int combo = 1033; combo <= 1038; ++combo)
            EXPECT_EQ(::SendMessageW(::GetDlgItem(d, combo), CB_GETCOUNT, 0, 0), 12);
        EXPECT_EQ(Selection(d, 1033), 3);
        // The type combo's rows are in the order of the slot codes, so a code can be compared with
        // a row number directly and also be given to Pick.
        EXPECT_EQ(Selection(d, 1039), kSlotBarGraph);
        EXPECT_EQ(Selection(d, 1034), 7);
        // Only two slots exist, so the third row is empty in both its combos, 1035 and 1041.
        EXPECT_EQ(Selection(d, 1035), CB_ERR);
        EXPECT_EQ(Selection(d, 1041), CB_ERR);
        // Clear empties all twelve.
        Click(d, IDC_CUSTOM_CLEAR);
        // The ids of both columns follow on one another, so one loop covers parameters and types.
        for (int combo = 1033; combo <= 1044; ++combo)
            EXPECT_EQ(Selection(d, combo), CB_ERR) << combo;
        // No row: refused, the dialog stays.
        Click(d, IDOK);
        EXPECT_TRUE(::IsWindowVisible(d));
        EXPECT_EQ(slots.size(), 2u);
        ::DestroyWindow(d);
    }
    // One box for each pass of the loop, since the watcher keeps its list across both dialogs.
    EXPECT_EQ(BoxesSeen(), (std::vector<std::wstring>(
                               2, L"Error: The View should display at least one Parameter.")));
}

TEST_F(CustomDisplay, AStringParameterIsRefusedAtOnceAndItsComboCleared) {
    CCustomDataSetupDlg dialog;
    dialog.SetUp(params, slots, true);
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    // Row 11 is VIN. The box has to come from the selection change itself, as OK is not pressed in
    // this test.
    Pick(d, 1035, 11);
    EXPECT_EQ(BoxesSeen(), std::vector<std::wstring>{L"Error: String-type parameters cannot be "
                                                     L"displayed in the current view."});
    EXPECT_EQ(Selection(d, 1035), CB_ERR);
    // The same combo takes the numeric P10 afterwards, so the refusal cleared the selection but
    // did not lock the row.
    Pick(d, 1035, 10);
    EXPECT_EQ(Selection(d, 1035), 10);
    EXPECT_EQ(BoxesSeen().size(), 1u);
}

TEST_F(CustomDisplay, FiveLineGraphsAreRefusedAndFourTakeOneSlotPerRow) {
    CCustomDataSetupDlg dialog;
    dialog.SetUp(params, slots, true);
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    // Rows 0 to 4 get the parameters 1 to 5, each as a line graph. The first two rows are
    // overwritten, so the slots from the fixture play no part in the result.
    for (int row = 0; row < 5; ++row) {
        Pick(d, 1033 + row, row + 1);
        Pick(d, 1039 + row, kSlotLineGraph);
    }
    Click(d, IDOK);
    EXPECT_EQ(BoxesSeen(), std::vector<std::wstring>{
                               L"Error: You have selected too many Line Graphs for display in this "
                               L"mode. Reduce the number of Line Graphs selected to less than 4 "
                               L"and try again."});
    EXPECT_TRUE(::IsWindowVisible(d));
    EXPECT_EQ(slots.size(), 2u) << "the slots stay while the dialog is open";
    // The fifth row a gauge, the sixth without a type: four line graphs and a gauge.
    Pick(d, 1043, kSlotGauge);
    // Control 1038 is the sixth row's parameter combo (1033 + 5); its type combo is left without a
    // selection.
    Pick(d, 1038, 9);
    Click(d, IDOK);
    EXPECT_FALSE(::IsWindowVisible(d));
    // Six rows have a parameter but only five have a type as well; the sixth is dropped without a
    // message.
    ASSERT_EQ(slots.size(), 5u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(slots[k].Code, kSlotLineGraph);
        // Slot k comes from row k, which was given parameter k + 1: the first slot holds {1}, the
        // fourth {4}.
        EXPECT_EQ(slots[k].Params, std::vector<long>{static_cast<long>(k) + 1});
    }
    EXPECT_EQ(slots[4].Code, kSlotGauge);
    // The fifth row kept its parameter when its type changed from line graph to gauge.
    EXPECT_EQ(slots[4].Params, std::vector<long>{5});
}

// Whether any pixel of the window shows this colour.
bool Shows(HWND w, COLORREF colour) {
    // Searches the whole window, frame included, so a false result means that the colour appears
    // nowhere in it.
    const kvtest::Capture shot = kvtest::CaptureWindow(w);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) == colour)
                return true;
    return false;
}

TEST_F(CustomDisplay, ASelectedParameterIsNavyAndAStringParameterGreyInTheCombos) {
    CCustomDataSetupDlg dialog;
    dialog.SetUp(params, slots, true);
    HWND d = Show(dialog);
    ASSERT_NE(d, nullptr);
    HWND combo = ::GetDlgItem(d, 1033);
    ::SetFocus(combo);
    // The focus was set just before because a combo draws its field highlighted while it has the
    // focus.
    EXPECT_TRUE(Shows(combo, RGB(0, 0, 128))) << "P03, selected, in the combo's field";
    // The open list: the selection navy, the text parameter grey.
    ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // GetComboBoxInfo fails unless cbSize is filled in beforehand.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
    // The open list is a window of its own and not part of the combo's area, so it has to be
    // captured through this handle.
    ASSERT_NE(info.hwndList, nullptr);
    ::SendMessageW(combo, CB_SETCURSEL, 10, 0); // P10, with VIN below it in view
    kvtest::SaveCapture(kvtest::CaptureWindow(info.hwndList), "custom_display_list");
    EXPECT_TRUE(Shows(info.hwndList, RGB(0, 0, 128)));
    EXPECT_TRUE(Shows(info.hwndList, RGB(128, 128, 128))) << "VIN";
    ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // A selected string item is not navy: grey on white.
    HWND second = ::GetDlgItem(d, 1034);
    ::SetFocus(second);
    ::SendMessageW(second, CB_SETCURSEL, 11, 0);
    // CB_SETCURSEL does not notify the dialog, so its refusal of string parameters is not
    // triggered and VIN stays in the field to be looked at.
    EXPECT_FALSE(Shows(second, RGB(0, 0, 128)));
    EXPECT_TRUE(Shows(second, RGB(128, 128, 128)));
}

// ---- Through the control ------------------------------------------------------------

class SelectThroughTheRecord : public linktest::InProcessControl {};

TEST_F(SelectThroughTheRecord, AcceptingTheDialogChangesTheViewsListAndCancelLeavesIt) {
    auto snap = std::make_unique<CSnapshotContent>();
    snap->Params = Parameters();
    snap->Views.InitDefaults(snap->Params);
    // Ownership moves to the record in AdoptContent; this plain pointer stays usable for reading
    // the result only while the record keeps that content.
    CSnapshotContent* content = snap.get();
    Record().AdoptContent(std::move(snap), kDataSnapshot);
    Record().SetCurrentView(kViewBarGraph);
    // A copy, not a reference, so it keeps the state from before the dialog for comparison.
    const std::vector<long> before = content->Views.BarGraph;
    // Cancel goes first because accepting changes the list; the other way round, the cancelled
    // pass would no longer start from the saved copy.
    for (bool accept : {false, true}) {
        // Declared before the watcher whose callback refers to it, so it is still there when the
        // watcher is destroyed.
        std::atomic<bool> done{false};
        kvtest::DialogWatcher watcher(
            [&](kvtest::DialogWatcher&, HWND d, const std::wstring& caption) {
                if (caption != L"Select Parameters")
                    return false;
                // The exchange lets only the first call for this dialog act, should the callback
                // be called again while it is open. The closing command is posted and not sent, so
                // it is handled after the edits and does not hold up the callback.
                if (!done.exchange(true)) {
                    // Remove all, then add "P10" by a double click.
                    ::SendMessageW(::GetDlgItem(d, IDC_SELECT_REMOVE_ALL), BM_CLICK, 0, 0);
                    DoubleClickItem(::GetDlgItem(d, IDC_SELECT_AVAILABLE), L"P10");
                    ::PostMessageW(d, WM_COMMAND, accept ? IDOK : IDCANCEL, 0);
                }
                return true;
            });
        // The call returns once the dialog has closed, so the list can be checked straight away.
        ASSERT_EQ(Hr{S_OK}, Hr{Record().EditViewParameters()});
        // Without this check the cancelled pass would also succeed if no dialog had ever opened.
        EXPECT_TRUE(done);
        // Both passes make the same edits, P10 alone on the right; only the accepted one brings
        // them into the view as {10}.
        EXPECT_EQ(content->Views.BarGraph, accept ? std::vector<long>{10} : before) << accept;
    }
}

TEST_F(SelectThroughTheRecord, ChangeParameterOfASplitLineStripTakesTheChosenParameter) {
    auto snap = std::make_unique<CSnapshotContent>();
    snap->Params = Parameters();
    snap->Views.InitDefaults(snap->Params);
    CSnapshotContent* content = snap.get();
    Record().AdoptContent(std::move(snap), kDataSnapshot);
    Record().SetCurrentView(kViewSplitLine);
    // Fatal, because the lines below use entry 0.
    ASSERT_FALSE(content->Views.SplitLine.empty());
    // Any value other than kCursorUnset will do: it makes the reset visible at the end.
    content->Views.SplitLine[0].Cursor1X = 5;
    std::atomic<bool> done{false};
    kvtest::DialogWatcher watcher([&](kvtest::DialogWatcher&, HWND d, const std::wstring& caption) {
        if (caption != L"Select Parameter")
            return false;
        // The double click also accepts the dialog, so no OK has to be posted here.
        if (!done.exchange(true))
            DoubleClickItem(::GetDlgItem(d, IDC_SELECT_ONE_LIST), L"P04");
        return true;
    });
    // The split-line view's list is its entries' parameters.
    ASSERT_EQ(Hr{S_OK},
              Hr{static_cast<IViewOwner*>(object.get())->ChangeViewParameter(kViewSplitLine, 0)});
    EXPECT_TRUE(done);
    // P04 is parameter index 4, which replaces whatever entry 0 had by default.
    EXPECT_EQ(content->Views.SplitLine[0].ParamIndex, 4);
    EXPECT_EQ(content->Views.SplitLine[0].Cursor1X, kCursorUnset) << "a new parameter's cursors";
}

} // namespace
