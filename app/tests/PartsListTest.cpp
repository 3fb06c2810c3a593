// The parts list as a real report list under a window of the test, over the
// display's real clipboard: copy and cut of the selected rows as
// tab-separated lines, paste of such lines as new rows at the top, the
// message without text, and Ctrl+C through the thread's message
// pre-translation.
#include "ClipboardWait.h"
#include "MessageBoxScript.h"

#include "liveviews/PartsListCtrl.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kListId = 1001;

bool SetClipboardText(const char* text) {
    if (!kvtest::OpenClipboardWithin(nullptr))
        return false;
    ::EmptyClipboard();
    bool set = true;
    if (text) {
        const size_t size = std::strlen(text) + 1;
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
        void* data = memory ? ::GlobalLock(memory) : nullptr;
        if (data) {
            std::memcpy(data, text, size);
            ::GlobalUnlock(memory);
        }
        set = data && ::SetClipboardData(CF_TEXT, memory);
        if (!set && memory)
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
    return set;
}

std::string ClipboardText() {
    if (!kvtest::OpenClipboardWithin(nullptr))
        return "<clipboard busy>";
    std::string text = "<no text>";
    if (HANDLE h = ::GetClipboardData(CF_TEXT))
        if (const char* data = static_cast<const char*>(::GlobalLock(h))) {
            text = data;
            ::GlobalUnlock(h);
        }
    ::CloseClipboard();
    return text;
}

class PartsList : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parts", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                      nullptr, nullptr));
        ASSERT_TRUE(
            m_list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 380, 280), &m_parent, kListId));
        for (int c = 0; c < 3; ++c)
            m_list.InsertColumn(c,
                                c == 0   ? "Part"
                                : c == 1 ? "Description"
                                         : "Price",
                                LVCFMT_LEFT, 100);
        kvtest::ScriptedMessageBoxes::Get().Reset();
        ASSERT_TRUE(kvtest::WaitForFreeClipboard());
    }
    void TearDown() override {
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
    }
    void AddRows(const std::vector<std::vector<const char*>>& rows) {
        for (const auto& row : rows) {
            const int item = m_list.InsertItem(m_list.GetItemCount(), row[0]);
            for (size_t c = 1; c < row.size(); ++c)
                m_list.SetItemText(item, static_cast<int>(c), row[c]);
        }
    }
    void Select(std::vector<int> items) {
        m_list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int i : items)
            m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Every row as its cells joined by "|".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < m_list.GetItemCount(); ++i) {
            std::string row;
            for (int c = 0; c < 3; ++c)
                row += (c ? "|" : "") + std::string(m_list.GetItemText(i, c));
            rows.push_back(row);
        }
        return rows;
    }
    CWnd m_parent;
    CPartsListCtrl m_list;
};

TEST_F(PartsList, CopyJoinsTheSelectedRowsAndCutRemovesThem) {
    AddRows({{"a", "b", "c"}, {"skip", "me", "."}, {"d", "e", "f"}});
    Select({0, 2});
    CUIntArray selected;
    EXPECT_EQ(m_list.GetSelectedItems(selected), 3);
    ASSERT_EQ(selected.GetSize(), 2);
    EXPECT_EQ(selected[0], 0u);
    EXPECT_EQ(selected[1], 2u);

    ASSERT_TRUE(m_list.CopySelection(FALSE));
    EXPECT_EQ(ClipboardText(), "a\tb\tc\r\nd\te\tf");
    EXPECT_EQ(m_list.GetItemCount(), 3) << "copy leaves the rows";

    ASSERT_TRUE(SetClipboardText("old"));
    ASSERT_TRUE(m_list.CopySelection(TRUE));
    EXPECT_EQ(ClipboardText(), "a\tb\tc\r\nd\te\tf") << "cut copies what copy would";
    EXPECT_EQ(Rows(), std::vector<std::string>{"skip|me|."});

    // No selection copies an empty text; an empty list copies nothing.
    Select({});
    ASSERT_TRUE(m_list.CopySelection(FALSE));
    EXPECT_EQ(ClipboardText(), "");
    m_list.DeleteAllItems();
    ASSERT_TRUE(SetClipboardText("kept"));
    EXPECT_FALSE(m_list.CopySelection(FALSE));
    EXPECT_EQ(ClipboardText(), "kept");
}

TEST_F(PartsList, PastedLinesBecomeRowsAtTheTop) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> rows; // with the existing row "old|row|1" after them
    } cases[] = {
        {"one line, one piece too many", "x\ty\tz\tw", {"x|y|zw"}},
        {"two lines in their order", "1\tone\r\n2\ttwo", {"1|one|", "2|two|"}},
        {"a trailing line break adds an empty item", "p\tq\r\n", {"p|q|", "||"}},
        {"pieces beyond the last column run together", "a\tb\tc\td\te", {"a|b|cde"}},
        {"an empty text adds one empty item", "", {"||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_list.DeleteAllItems();
        AddRows({{"old", "row", "1"}});
        ASSERT_TRUE(SetClipboardText(c.text));
        ASSERT_TRUE(m_list.Paste(FALSE));
        std::vector<std::string> expected = c.rows;
        expected.push_back("old|row|1");
        EXPECT_EQ(Rows(), expected);
    }
    EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty());
}

TEST_F(PartsList, PasteWithReplaceDeletesTheSelectionFirst) {
    AddRows({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    Select({0, 2});
    ASSERT_TRUE(SetClipboardText("n\tm\to"));
    ASSERT_TRUE(m_list.Paste(TRUE));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"n|m|o", "d|e|f"}));
}

TEST_F(PartsList, PasteWithoutTextSaysSoAndChangesNothing) {
    AddRows({{"a", "b", "c"}});
    Select({0});
    ASSERT_TRUE(SetClipboardText(nullptr)); // an empty clipboard
    EXPECT_FALSE(m_list.Paste(TRUE));
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "No text to paste!");
    EXPECT_EQ(shown[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    EXPECT_EQ(Rows(), std::vector<std::string>{"a|b|c"}) << "the selection stays";
}

TEST_F(PartsList, CtrlCCopiesTheSelection) {
    AddRows({{"a", "b", "c"}, {"d", "e", "f"}});
    BYTE keys[256] = {};
    ASSERT_TRUE(::GetKeyboardState(keys));
    const BYTE control = keys[VK_CONTROL];
    auto press = [&](bool ctrl, WPARAM key) {
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        ::SetKeyboardState(keys);
        MSG msg{m_list.m_hWnd, WM_KEYDOWN, key, 1, 0, {}};
        // The thread's pre-translation, as its message loop runs it.
        AfxGetApp()->PreTranslateMessage(&msg);
    };
    struct Case {
        const char* name;
        bool ctrl;
        WPARAM key;
        std::vector<int> selection;
        const char* clipboard;
    } cases[] = {
        {"Ctrl+C with a selection", true, 'C', {1}, "d\te\tf"},
        {"C alone", false, 'C', {1}, "before"},
        {"Ctrl+X", true, 'X', {1}, "before"},
        {"Ctrl+C without a selection", true, 'C', {}, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selection);
        ASSERT_TRUE(SetClipboardText("before"));
        press(c.ctrl, c.key);
        EXPECT_EQ(ClipboardText(), c.clipboard);
        EXPECT_EQ(m_list.GetItemCount(), 2);
    }
    keys[VK_CONTROL] = control;
    ::SetKeyboardState(keys);
}

TEST(PartsListText, SplitTextKeepsTheLastPieceAlsoWhenEmpty) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a\tb\tc", "\t", {"a", "b", "c"}},
        {"a\t", "\t", {"a", ""}},
        {"", "\t", {""}},
        {"\t\t", "\t", {"", "", ""}},
        {"x\r\ny\r\n", "\r\n", {"x", "y", ""}},
        {"x\ny", "\r\n", {"x\ny"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CStringArray pieces;
        pieces.Add("kept");
        const int count = CPartsListCtrl::SplitText(c.text, c.separator, pieces);
        ASSERT_EQ(count, static_cast<int>(c.pieces.size()));
        ASSERT_EQ(pieces.GetSize(), count + 1) << "appended after what was there";
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(std::string(pieces[i + 1]), c.pieces[static_cast<size_t>(i)]);
    }
}

} // namespace
