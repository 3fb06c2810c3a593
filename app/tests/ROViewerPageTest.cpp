// The RO Viewer tab and its page in a test window, over records of the
// test's own: layout with and without the scroll bar, the scroll bar's page
// and line steps and the wheel, focus moves at the ends, the list sections'
// inserting, numbering and deleting, the Vehicle section's combo boxes, a
// read-only page, and the commit that keeps an open edit.
#include "MessageBoxScript.h"

#include "documents/ROViewerPageTab.h"
#include "documents/ROWListSection.h"
#include "documents/ROWVehicleSection.h"
#include "documents/ShopMgtROViewerPage.h"
#include "resource.h"

#include "kvui/CMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

template <class Check> bool PumpUntil(Check check, DWORD ms = 20000) {
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < ms;) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        if (check())
            return true;
        ::Sleep(10);
    }
    return check();
}

void Pump() {
    PumpUntil([] { return false; }, 50);
}

class RecordingOwner : public IROViewerOwner {
public:
    void OnSectionModified(int type) override { modified.push_back(type); }
    void SaveSectionDefaults(int type) override { defaults.push_back(type); }
    void ChangeTechnician() override { ++technician; }
    void ModifyVehicle() override { ++vehicle; }
    void OnContentsPasted() override { ++pasted; }
    void OnNoteDeleted(int type, int row) override { deleted.push_back({type, row}); }
    std::vector<int> modified, defaults;
    std::vector<std::pair<int, int>> deleted;
    int technician = 0, vehicle = 0, pasted = 0;
};

// The Vehicle section over a vehicle database of the test's, with the
// administrator flag and the context menu played by the test.
class TestVehicle : public CROWVehicleSection {
public:
    using CROWVehicleSection::CROWVehicleSection;
    bool admin = false;
    int menus = 0;

protected:
    void ReadList(int index, const CString& make, CStringArray& list) const override {
        if (index == 0)
            for (const char* y : {"1999", "2004", "2001"})
                list.Add(y);
        else if (index == 1)
            for (const char* m : {"Ford", "Fiat", "Honda"})
                list.Add(m);
        else if (make == "Ford")
            for (const char* m : {"Focus", "Taurus"})
                list.Add(m);
    }
    BOOL IsAdministrator() const override { return admin; }
    void TrackContextMenu(CMenu&, POINT) override { ++menus; }
};

// RO Notes with the context menu read and played by the test.
class TestNotes : public CROWListSection {
public:
    TestNotes(IROViewerSite* site, IROSectionPage* page)
        : CROWListSection(site, page, IDS_LIST_NOTE_PREFIX, IDS_LIST_NEW_NOTE) {}
    int menus = 0;
    bool hasPrint = false, printTicked = false;
    UINT choose = 0;

protected:
    void TrackContextMenu(CMenu& menu, POINT) override {
        ++menus;
        const UINT state = menu.GetMenuState(ID_ROW_PRINT_ON_RO, MF_BYCOMMAND);
        hasPrint = state != static_cast<UINT>(-1);
        printTicked = hasPrint && (state & MF_CHECKED) != 0;
        if (choose)
            SendMessage(WM_COMMAND, choose, 0);
    }
};

class TestPage : public CROViewerPage {
public:
    explicit TestPage(IROViewerOwner* owner) : CROViewerPage(owner) {}
    TestVehicle* vehicle = nullptr;
    TestNotes* notes = nullptr;

protected:
    std::unique_ptr<CKvDynamicRow> MakeSection(int type) override {
        if (type == kROWRONotes) {
            auto section = std::make_unique<TestNotes>(this, this);
            notes = section.get();
            return section;
        }
        if (type != kROWVehicle)
            return CROViewerPage::MakeSection(type);
        auto section = std::make_unique<TestVehicle>(this, this, &PageTextFont());
        vehicle = section.get();
        return section;
    }
};

class Frame : public CWnd {
public:
    Frame() {
        CreateEx(0, AfxRegisterWndClass(0), "RO viewer test", WS_POPUP | WS_VISIBLE,
                 CRect(0, 0, 760, 700), nullptr, 0);
    }
    ~Frame() override {
        if (m_hWnd)
            DestroyWindow();
    }
};

std::unique_ptr<CROWInfo> Record(int type, std::vector<std::pair<const char*, const char*>> items) {
    std::unique_ptr<CROWInfo> record;
    if (type == kROWVehicle)
        record = std::make_unique<CROWInfoEx>();
    else
        record = std::make_unique<CROWInfo>();
    record->Type = type;
    for (const auto& [name, value] : items) {
        std::unique_ptr<CROWItem> item;
        if (type == kROWRONotes)
            item = std::make_unique<CROWPrintableNoteItem>();
        else if (type == kROWSymptoms || type == kROWDezaveDire || type == kROWTechNotes)
            item = std::make_unique<CROWNoteItem>();
        else
            item = std::make_unique<CROWItem>();
        item->Name = name;
        item->Description = value;
        record->AppendItem(std::move(item));
    }
    return record;
}

std::vector<std::string> Names(const CROWInfo& record) {
    std::vector<std::string> names;
    for (const auto& item : record.Items)
        names.push_back(static_cast<LPCSTR>(item->Name));
    return names;
}

class ROViewerPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        records.push_back(Record(kROWRepairOrder, {{"RO Number", "77"}, {"Writer", "Kim"}}));
        records.push_back(Record(kROWVehicle, {{"Year", "2001"},
                                               {"Make", "Toyota"},
                                               {"Model", "Corolla"},
                                               {"Body Style", "Sedan"},
                                               {"Engine", "1.8"},
                                               {"VIN", "JT123"},
                                               {"Mileage", "80000"}}));
        records.push_back(Record(kROWSymptoms, {}));
        records.push_back(Record(kROWRONotes, {{"Note 1", "Call first"}}));
        records.push_back(Record(kROWCustomer, {{"Last Name", "Ito"}, {"First Name", "Ren"}}));
        records.push_back(Record(kROWTechnician, {{"Last Name", "Lee"}}));
        records.push_back(Record(kROWShopInfo, {{"Shop", "North"}}));
        records.push_back(Record(kROWDezaveDire, {}));
        records.push_back(Record(
            kROWTechNotes, {{"Tech Notes 1", "a"}, {"Tech Notes 2", "b"}, {"Tech Notes 3", "c"}}));
    }
    void TearDown() override {
        tab.reset();
        records.clear();
    }

    // The tab in the frame with a section per record, sized to cx by cy.
    void Make(int cx, int cy, bool readOnly = false, bool withOwner = true) {
        auto made = std::make_unique<TestPage>(withOwner ? &owner : nullptr);
        made->SetReadOnly(readOnly);
        page = made.get();
        tab = std::make_unique<CROViewerPageTab>(std::move(made));
        tab->SetRecords(&records);
        ASSERT_TRUE(tab->CreateTab(&frame));
        tab->ShowWindow(SW_SHOW);
        tab->SetSectionIds({});
        ASSERT_EQ(page->GetSectionCount(), 9);
        Resize(cx, cy);
        owner.modified.clear();
    }
    void Resize(int cx, int cy) {
        ::SetWindowPos(tab->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }
    RECT SectionRect(int index) const {
        RECT r{};
        ::GetWindowRect(page->GetSection(index)->m_hWnd, &r);
        ::MapWindowPoints(nullptr, tab->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    int ClientWidth() const {
        RECT rc{};
        ::GetClientRect(tab->m_hWnd, &rc);
        return rc.right;
    }
    // Every section at this width, stacked from top without gaps.
    void ExpectStacked(int width) {
        for (int i = 0; i < page->GetSectionCount(); ++i) {
            const RECT r = SectionRect(i);
            EXPECT_EQ(r.left, 0) << i;
            EXPECT_EQ(r.right, width) << i;
            if (i > 0)
                EXPECT_EQ(r.top, SectionRect(i - 1).bottom) << i;
        }
    }
    void Scroll(UINT code, int thumb = 0) {
        tab->SendMessage(WM_VSCROLL, MAKEWPARAM(code, thumb), 0);
    }
    CKvDynamicRow* SectionOf(int type) const { return page->FindSection(type); }
    CROWInfo& RecordOf(int type) {
        for (auto& r : records)
            if (r->Type == type)
                return *r;
        throw std::runtime_error("no record");
    }
    static void Type(CKvDynamicRow* section, const char* text) {
        section->Editor().SetWindowText(text); // the editor's change notification stores it
    }

    Frame frame;
    CROWInfoArray records;
    RecordingOwner owner;
    TestPage* page = nullptr;
    std::unique_ptr<CROViewerPageTab> tab;
};

TEST_F(ROViewerPageTest, ShortPagesFillTheWidthAndTallOnesScrollKeepingThePosition) {
    Make(700, 3000);
    const int content = page->GetContentHeight();
    ASSERT_GT(content, 300);
    ASSERT_LT(content, 3000);
    EXPECT_FALSE(page->IsScrollBarShown());
    EXPECT_EQ(page->GetScrollPos(), 0);
    ExpectStacked(700);
    EXPECT_EQ(SectionRect(0).top, 0);

    // Shorter than the sections: the bar shows and the sections narrow by it.
    Resize(700, 300);
    ASSERT_TRUE(page->IsScrollBarShown());
    EXPECT_EQ(ClientWidth(), 700 - page->GetScrollBarWidth());
    ExpectStacked(ClientWidth());
    const int range = page->GetContentHeight() - page->GetHostHeight();
    ASSERT_GT(range, 0);

    // Page Down to the very end, Page Up to the top.
    Scroll(SB_PAGEDOWN);
    EXPECT_EQ(page->GetScrollPos(), range);
    EXPECT_EQ(SectionRect(8).bottom, 300);
    Scroll(SB_PAGEUP);
    EXPECT_EQ(page->GetScrollPos(), 0);
    EXPECT_EQ(SectionRect(0).top, 0);
    // A line is a fifth of the range; a line up at the top does nothing.
    Scroll(SB_LINEUP);
    EXPECT_EQ(page->GetScrollPos(), 0);
    Scroll(SB_LINEDOWN);
    EXPECT_EQ(page->GetScrollPos(), range / 5);
    EXPECT_EQ(SectionRect(0).top, -(range / 5));
    // One wheel notch down moves at most one step; one up goes back to the top.
    Scroll(SB_PAGEUP);
    tab->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_GT(page->GetScrollPos(), 0);
    EXPECT_LE(page->GetScrollPos(), range / 5);
    tab->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(page->GetScrollPos(), 0);
    // With Control held the wheel leaves the page alone.
    tab->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(page->GetScrollPos(), 0);

    // The position is kept when the host grows but still scrolls.
    Scroll(SB_THUMBPOSITION, 40);
    ASSERT_EQ(page->GetScrollPos(), 40);
    Resize(700, 320);
    EXPECT_EQ(page->GetScrollPos(), 40);
    EXPECT_EQ(SectionRect(0).top, -40);
    // Past the end it is pulled back to the end.
    Scroll(SB_PAGEDOWN);
    Resize(700, 340);
    EXPECT_EQ(page->GetScrollPos(), page->GetContentHeight() - page->GetHostHeight());

    // Tall again: no bar, the full width, from the top.
    Resize(700, 3000);
    EXPECT_FALSE(page->IsScrollBarShown());
    EXPECT_EQ(page->GetScrollPos(), 0);
    ExpectStacked(700);
}

TEST_F(ROViewerPageTest, UpOnTheFirstRowAndDownOnTheLastRowStayInTheirSections) {
    Make(700, 3000);
    CKvDynamicRow* first = page->GetSection(0);
    CKvDynamicRow* last = page->GetSection(8);
    first->SelectCell(0, 1);
    ASSERT_EQ(page->GetActiveSection(), first);
    page->MoveToAdjacentSection(-1);
    EXPECT_EQ(page->GetActiveSection(), first);
    EXPECT_EQ(first->Grid().GetRow(), 0);
    // Down from the first section's last row reaches row 0 of the second in the same column.
    page->MoveToAdjacentSection(1);
    EXPECT_EQ(page->GetActiveSection(), page->GetSection(1));
    EXPECT_EQ(page->GetSection(1)->Grid().GetRow(), 0);
    // Down on the last section does nothing.
    last->SelectCell(last->Grid().GetRows() - 1, 0);
    ASSERT_EQ(page->GetActiveSection(), last);
    page->MoveToAdjacentSection(1);
    EXPECT_EQ(page->GetActiveSection(), last);
    EXPECT_EQ(last->Grid().GetRow(), last->Grid().GetRows() - 1);
}

TEST_F(ROViewerPageTest, ListSectionsInsertNumberAndDeleteTheirEntries) {
    Make(700, 3000);
    CKvDynamicRow* symptoms = SectionOf(kROWSymptoms);
    ASSERT_NE(dynamic_cast<CROWListSection*>(symptoms), nullptr);
    // Insert on an empty section: "New Symptom", edited at once.
    symptoms->SendMessage(WM_COMMAND, ID_ROW_INSERT_LAST);
    ASSERT_EQ(RecordOf(kROWSymptoms).GetItemCount(), 1);
    EXPECT_EQ(Names(RecordOf(kROWSymptoms)), std::vector<std::string>{"New Symptom"});
    ASSERT_TRUE(symptoms->IsEditing());
    Type(symptoms, "Rough idle");
    owner.modified.clear();
    symptoms->EndEdit();
    EXPECT_EQ(Names(RecordOf(kROWSymptoms)), std::vector<std::string>{"Symptom 1"});
    EXPECT_EQ(std::string(RecordOf(kROWSymptoms).GetItemAt(0)->Description), "Rough idle");
    // The finished change marks the section's own document (through its owner).
    EXPECT_EQ(owner.modified, std::vector<int>{kROWSymptoms});

    // A new entry left empty goes again, the owner hears nothing.
    symptoms->SendMessage(WM_COMMAND, ID_ROW_INSERT_LAST);
    ASSERT_EQ(RecordOf(kROWSymptoms).GetItemCount(), 2);
    owner.modified.clear();
    symptoms->EndEdit();
    EXPECT_EQ(Names(RecordOf(kROWSymptoms)), std::vector<std::string>{"Symptom 1"});
    EXPECT_TRUE(owner.modified.empty());
    EXPECT_TRUE(owner.deleted.empty());

    // Clearing an existing note deletes it and tells the owner.
    CKvDynamicRow* notes = SectionOf(kROWRONotes);
    notes->Grid().SetRow(0);
    notes->Grid().SetCol(1);
    notes->Grid().SetRowSel(0);
    notes->Grid().SetColSel(1);
    notes->BeginEdit();
    ASSERT_TRUE(notes->IsEditing());
    Type(notes, "");
    notes->EndEdit();
    EXPECT_EQ(RecordOf(kROWRONotes).GetItemCount(), 0);
    EXPECT_EQ(owner.deleted, (std::vector<std::pair<int, int>>{{kROWRONotes, 0}}));
    EXPECT_FALSE(owner.modified.empty());

    // Deleting the second of three renumbers the rest by position.
    CKvDynamicRow* tech = SectionOf(kROWTechNotes);
    tech->Grid().SetRow(1);
    tech->DeleteCurrentItem(1);
    EXPECT_EQ(Names(RecordOf(kROWTechNotes)),
              (std::vector<std::string>{"Tech Notes 1", "Tech Notes 2"}));
    EXPECT_EQ(std::string(RecordOf(kROWTechNotes).GetItemAt(1)->Description), "c");

    // DezaveDire entries appended by the page are numbered by position.
    page->AddDezaveDireItem("x", "http://one.example/");
    page->AddDezaveDireItem("y", "http://two.example/");
    EXPECT_EQ(Names(RecordOf(kROWDezaveDire)),
              (std::vector<std::string>{"DezaveDire 1", "DezaveDire 2"}));
    std::vector<CString> names{"kept"}, values;
    page->GetDezaveDireFields(names, values);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(std::string(values[1]), "http://two.example/");
}

TEST_F(ROViewerPageTest, ACommitWhileANewNoteIsTypedKeepsTheNote) {
    Make(700, 3000);
    CKvDynamicRow* notes = SectionOf(kROWRONotes);
    notes->SendMessage(WM_COMMAND, ID_ROW_INSERT_LAST);
    ASSERT_TRUE(notes->IsEditing());
    Type(notes, "Call the customer");
    page->SetActiveSection(notes);
    // What the document's commit runs (Ctrl+S while typing).
    tab->CommitActiveSection();
    EXPECT_FALSE(notes->IsEditing());
    ASSERT_EQ(RecordOf(kROWRONotes).GetItemCount(), 2);
    EXPECT_EQ(std::string(RecordOf(kROWRONotes).GetItemAt(1)->Description), "Call the customer");
    EXPECT_EQ(std::string(RecordOf(kROWRONotes).GetItemAt(1)->Name), "Note 2");
}

TEST_F(ROViewerPageTest, TheVehicleSectionChoosesYearMakeAndModelInItsComboBoxes) {
    Make(700, 3000);
    TestVehicle* vehicle = page->vehicle;
    ASSERT_NE(vehicle, nullptr);
    HWND grid = vehicle->Grid().m_hWnd;
    for (int id : {106, 107, 108}) {
        HWND combo = ::GetDlgItem(grid, id);
        ASSERT_NE(combo, nullptr) << id;
        EXPECT_TRUE(::IsWindowVisible(combo)) << id;
    }
    CColorComboBox& year = vehicle->Combo(0);
    CColorComboBox& make = vehicle->Combo(1);
    CColorComboBox& model = vehicle->Combo(2);
    std::vector<std::string> years;
    for (int i = 0; i < year.GetCount(); ++i) {
        CString text;
        year.GetLBText(i, text);
        years.push_back(static_cast<LPCSTR>(text));
    }
    EXPECT_EQ(years, (std::vector<std::string>{"2004", "2001", "1999"}));
    EXPECT_EQ(std::string(year.GetWindowText()), "2001");
    EXPECT_EQ(std::string(make.GetWindowText()), "Toyota"); // added to the list

    // Type-ahead: the first make with the typed start, the rest selected.
    HWND makeEdit = ::GetWindow(make.m_hWnd, GW_CHILD);
    make.SetWindowText("");
    ::SendMessage(makeEdit, WM_CHAR, 'F', 0);
    EXPECT_EQ(std::string(make.GetWindowText()), "Fiat");
    ::SendMessage(makeEdit, WM_CHAR, 'o', 0);
    EXPECT_EQ(std::string(make.GetWindowText()), "Ford");
    DWORD start = 0, end = 0;
    ::SendMessage(makeEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                  reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 4u);
    // Backspace removes the completion and does not complete again.
    ::SendMessage(makeEdit, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(std::string(make.GetWindowText()), "Fo");
    ::SendMessage(makeEdit, WM_CHAR, 'r', 0);
    EXPECT_EQ(std::string(make.GetWindowText()), "Ford");

    // Leaving the Make: stored, and the Model emptied and stored empty.
    vehicle->SendMessage(WM_COMMAND, MAKEWPARAM(107, CBN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(make.m_hWnd));
    CROWInfo& record = RecordOf(kROWVehicle);
    EXPECT_EQ(std::string(record.GetItemAt(1)->Description), "Ford");
    EXPECT_EQ(std::string(record.GetItemAt(2)->Description), "");
    EXPECT_EQ(std::string(model.GetWindowText()), "");
    EXPECT_EQ(model.GetCount(), 2); // Ford's models
    EXPECT_FALSE(owner.modified.empty());

    // A year the database does not list is added and stored.
    year.SetWindowText("1987");
    vehicle->SendMessage(WM_COMMAND, MAKEWPARAM(106, CBN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(year.m_hWnd));
    EXPECT_EQ(std::string(record.GetItemAt(0)->Description), "1987");
    EXPECT_GE(year.FindStringExact(-1, "1987"), 0);

    // No menu for a non-administrator; an administrator gets one.
    vehicle->OnGridMouseUp(2, 0, 5, 5);
    EXPECT_EQ(vehicle->menus, 0);
    vehicle->admin = true;
    vehicle->OnGridMouseUp(2, 0, 5, 5);
    EXPECT_EQ(vehicle->menus, 1);

    // Combo boxes hidden (only the Vehicle section hears it): rows 0 to 4 are the vehicle's.
    page->BroadcastToSections(FALSE);
    EXPECT_FALSE(vehicle->AreVehicleCombosShown());
    EXPECT_FALSE(::IsWindowVisible(make.m_hWnd));
    for (long row : {0L, 3L, 4L}) {
        vehicle->Grid().SetRow(row);
        vehicle->Grid().SetCol(1);
        vehicle->Grid().SetRowSel(row);
        vehicle->Grid().SetColSel(1);
        vehicle->BeginEdit();
        EXPECT_FALSE(vehicle->IsEditing()) << row;
        vehicle->DeleteCurrentItem(1);
        EXPECT_EQ(record.GetItemCount(), 7) << row;
    }
    vehicle->Grid().SetRow(5);
    vehicle->Grid().SetCol(1);
    vehicle->Grid().SetRowSel(5);
    vehicle->Grid().SetColSel(1);
    vehicle->BeginEdit();
    EXPECT_TRUE(vehicle->IsEditing());
    vehicle->CancelEdit();
    vehicle->DeleteCurrentItem(1);
    EXPECT_EQ(record.GetItemCount(), 6);
}

TEST_F(ROViewerPageTest, AReadOnlyPageTakesNoEditsAndTellsNoOwner) {
    Make(700, 3000, true);
    for (int i = 0; i < page->GetSectionCount(); ++i) {
        EXPECT_FALSE(page->GetSection(i)->IsEditable()) << i;
        EXPECT_FALSE(page->GetSection(i)->HasContextMenu()) << i;
    }
    CKvDynamicRow* customer = SectionOf(kROWCustomer);
    customer->Grid().SetRow(0);
    customer->Grid().SetCol(1);
    customer->Grid().SetRowSel(0);
    customer->Grid().SetColSel(1);
    customer->BeginEdit();
    EXPECT_FALSE(customer->IsEditing());
    page->OnSectionModified(kROWCustomer);
    page->ChangeTechnician();
    page->OnNoteDeleted(kROWRONotes, 0);
    EXPECT_TRUE(owner.modified.empty());
    EXPECT_EQ(owner.technician, 0);
    EXPECT_TRUE(owner.deleted.empty());
    // Save Settings is still passed on.
    page->SaveSectionDefaults(kROWCustomer);
    EXPECT_EQ(owner.defaults, std::vector<int>{kROWCustomer});
    EXPECT_FALSE(tab->ExpandSection(42));
    CROWInfo copy;
    EXPECT_FALSE(tab->GetSectionRecord(copy, 42));
    EXPECT_TRUE(tab->GetSectionRecord(copy, kROWCustomer));
    EXPECT_EQ(copy.GetItemCount(), 2);
}

TEST_F(ROViewerPageTest, APreviewPageWithoutOwnerShowsTheRepairOrderOnly) {
    // As the partners' preview pane makes it: read-only, no owner, no Vehicle boxes.
    Make(700, 3000, true, false);
    page->BroadcastToSections(FALSE);
    EXPECT_FALSE(page->vehicle->AreVehicleCombosShown());
    EXPECT_EQ(page->RecalcLayout(), page->GetContentHeight());
    EXPECT_EQ(page->GetScrollPos(), 0);
    page->vehicle->admin = true;
    for (int i = 0; i < page->GetSectionCount(); ++i) {
        CKvDynamicRow* section = page->GetSection(i);
        EXPECT_FALSE(section->HasContextMenu()) << i;
        section->Grid().SetRow(0);
        section->Grid().SetCol(1);
        section->Grid().SetRowSel(0);
        section->Grid().SetColSel(1);
        section->BeginEdit();
        EXPECT_FALSE(section->IsEditing()) << i;
    }
    page->vehicle->OnGridMouseUp(2, 0, 5, 5);
    EXPECT_EQ(page->vehicle->menus, 0);
    page->notes->OnGridMouseUp(2, 0, 5, 5);
    EXPECT_EQ(page->notes->menus, 0);
    // Nothing to tell: the notifications end in the page.
    page->OnSectionModified(kROWCustomer);
    page->OnSectionResized(kROWCustomer, 2, 1);
    page->SaveSectionDefaults(kROWCustomer);
    EXPECT_TRUE(owner.modified.empty());
    EXPECT_TRUE(owner.defaults.empty());
    EXPECT_EQ(std::string(RecordOf(kROWCustomer).GetItemAt(0)->Description), "Ito");
}

TEST_F(ROViewerPageTest, TheDocumentsWindowlessTabHandsItsRequestsToTheViewsTab) {
    CROViewerPageTab documentTab;
    documentTab.SetRecords(&records);
    documentTab.SetVehicleItem2("Honda");
    EXPECT_EQ(std::string(RecordOf(kROWVehicle).GetItemAt(1)->Description), "Honda");
    Make(700, 3000);
    documentTab.LinkWindowTab(tab.get());
    documentTab.SetVehicleItem3("Civic");
    EXPECT_EQ(std::string(page->vehicle->Combo(2).GetWindowText()), "Civic");
    EXPECT_EQ(std::string(documentTab.GetSectionItemText(kROWVehicle, 2)), "Civic");
    // An item past the end is added for a text, not for an empty one.
    documentTab.SetSectionItemText(kROWCustomer, 3, "");
    EXPECT_EQ(RecordOf(kROWCustomer).GetItemCount(), 2);
    documentTab.SetSectionItemText(kROWCustomer, 3, "x@example.com");
    EXPECT_EQ(RecordOf(kROWCustomer).GetItemCount(), 4);
    // The view's tab gone, the document's one works on the records alone.
    tab.reset();
    documentTab.SetVehicleItem1("1995");
    EXPECT_EQ(std::string(RecordOf(kROWVehicle).GetItemAt(0)->Description), "1995");
    documentTab.CommitEdits();
}

// The shop-management owner whose partner write-back the test decides.
class TestShopOwner : public CShopMgtROViewerOwner {
public:
    bool succeed = false;
    int writes = 0;
    bool UpdatePartnerNotePrintFlag(CROWPrintableNoteItem&) override {
        ++writes;
        return succeed;
    }
};

TEST_F(ROViewerPageTest, ShopManagementNotesTickPrintOnRepairOrderAndKeepItWhenTheWriteFails) {
    TestShopOwner shopOwner;
    auto made = std::make_unique<TestPage>(&shopOwner);
    page = made.get();
    auto shop = std::make_unique<CShopMgtROViewerPage>(std::move(made), &shopOwner);
    shop->SetRecords(&records);
    ASSERT_TRUE(shop->CreateTab(&frame));
    shop->SetSectionIds({});
    shop->ConfigureSections();
    ASSERT_NE(page->notes, nullptr);
    auto* note = dynamic_cast<CROWPrintableNoteItem*>(RecordOf(kROWRONotes).GetItemAt(0));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->PrintOnRepairOrder);
    // The menu shows the item's flag ticked.
    page->notes->OnGridMouseUp(2, 0, 5, 5);
    ASSERT_EQ(page->notes->menus, 1);
    EXPECT_TRUE(page->notes->hasPrint);
    EXPECT_TRUE(page->notes->printTicked);
    // The partner refuses: the flag goes back.
    page->notes->choose = ID_ROW_PRINT_ON_RO;
    page->notes->OnGridMouseUp(2, 0, 5, 5);
    EXPECT_EQ(shopOwner.writes, 1);
    EXPECT_TRUE(note->PrintOnRepairOrder);
    // The partner takes it: the flag is cleared, and the menu shows it so.
    shopOwner.succeed = true;
    page->notes->OnGridMouseUp(2, 0, 5, 5);
    EXPECT_EQ(shopOwner.writes, 2);
    EXPECT_FALSE(note->PrintOnRepairOrder);
    page->notes->choose = 0;
    page->notes->OnGridMouseUp(2, 0, 5, 5);
    EXPECT_FALSE(page->notes->printTicked);
    // The stand-in owner itself never claims a write.
    CShopMgtROViewerOwner standIn;
    EXPECT_FALSE(standIn.UpdatePartnerNotePrintFlag(*note));
    shop.reset();
}

} // namespace
