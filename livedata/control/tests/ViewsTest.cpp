// The stand-in views of every view type on a real display: views are the
// control's children and go window first.
#include "CustomDataLayout.h"
#include "LinkControllerIds.h"
#include "MultiLineLegend.h"
#include "MultiLineView.h"
#include "PlaceholderView.h"

#include "kvlink/RecordTypes.h"
#include "kvtesting/DialogWatcher.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kvlink;

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent = ::CreateWindowExW(0, L"STATIC", L"control", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                     0, 640, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
    }
    // Destroying the parent also destroys any child window still left in it.
    void TearDown() override { ::DestroyWindow(m_parent); }
    HWND m_parent = nullptr;
};

// Walks each type through its whole life: made, asked for data, a page and an image, then
// destroyed.
TEST_F(Views, EveryViewTypeHasAStandInThatRefusesPagesAndImages) {
    const RECT area{0, 0, 300, 200};
    for (long type = 0; type <= 11; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<ILiveDataView> view = MakeLiveDataView(type, m_parent, area);
        ASSERT_NE(view, nullptr);
        HWND w = view->Window();
        EXPECT_EQ(::GetParent(w), m_parent);
        EXPECT_EQ(view->ViewType(), type);
        EXPECT_EQ(kvtest::WindowTextOf(w), CPlaceholderView::TypeName(type));
        // Without this, the caption check above would also pass for a type with no name, as two
        // empty strings are equal.
        EXPECT_FALSE(std::wstring(CPlaceholderView::TypeName(type)).empty());
        EXPECT_EQ(view->LoadData(0), S_OK);
        // Both outputs start at values the view must not leave there. Even though printing is
        // refused, they have to be written: no more pages, and a bottom equal to the rectangle's
        // top, 20, as nothing was drawn.
        short more = 5;
        long bottom = -1;
        EXPECT_EQ(view->PrintPage(nullptr, 0, true, {10, 20, 200, 300}, &more, &bottom), E_NOTIMPL);
        EXPECT_EQ(more, 0);
        EXPECT_EQ(bottom, 20);
        // A non-null dummy handle that is never used as a bitmap; it shows that the refusal resets
        // the output to null.
        HBITMAP image = reinterpret_cast<HBITMAP>(1);
        EXPECT_EQ(view->ExportImage(&image), E_NOTIMPL);
        EXPECT_EQ(image, nullptr);
        EXPECT_FALSE(view->CanExportImage()) << "no image format is offered";
        // Takes the pointer by reference and leaves it null, so the window handle was saved
        // beforehand to check that the window went too.
        DestroyLiveDataView(view);
        EXPECT_FALSE(::IsWindow(w));
        EXPECT_EQ(view, nullptr);
    }
    // The neighbours on both sides of the valid range 0 to 11 give no view.
    EXPECT_EQ(MakeLiveDataView(12, m_parent, area), nullptr);
    EXPECT_EQ(MakeLiveDataView(-1, m_parent, area), nullptr);
}

// The multi-line view prints on raster printers and cameras, and on raster
// displays such as the print preview; a plotter or any other device gets
// nothing.
TEST(MultiLineDevices, ThePictureGoesOnlyToRasterDevices) {
    // The seven device technologies of GDI. They are plain numbers, not bit flags: DT_RASDISPLAY
    // is 1 and DT_METAFILE is 5, so they must be compared for equality. Passing the number in lets
    // the test run without such devices.
    const struct {
        int technology;
        bool prints;
    } cases[] = {{DT_RASPRINTER, true}, {DT_RASCAMERA, true},   {DT_RASDISPLAY, true},
                 {DT_PLOTTER, false},   {DT_CHARSTREAM, false}, {DT_METAFILE, false},
                 {DT_DISPFILE, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CMultiLineView::PrintsOn(c.technology), c.prints) << c.technology;
}

// A label in a font that hardly grows with a dot still ends.
TEST(MultiLineLegendDots, TheDotLeadersStopAtABoundWhenTheLabelNeverReachesTheWidth) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    std::string text = "RPM";
    // No text gets as wide as the largest long, so only the length bound ends the loop: 3 letters
    // and 509 dots make 512 characters.
    CMultiLineLegend::PadWithDots(dc, text, 0x7FFFFFFF);
    EXPECT_EQ(text.size(), 512u);
    EXPECT_EQ(text.substr(0, 4), "RPM.");
    std::string wide = "Engine Speed";
    CMultiLineLegend::PadWithDots(dc, wide, 1);
    EXPECT_EQ(wide, "Engine Speed") << "already as wide: no dots";
    ::DeleteDC(dc);
}

// The template of a slot list by its counts, first matching test first.
TEST(CustomDataTemplates, EachSlotListGetsTheTemplateOfItsFirstMatchingTest) {
    // The three counts need not add up to the slots. In {2, 1, 0, 0} one slot is a line graph and
    // the other is of a kind not counted here. Zero or seven slots have no template and give an
    // empty name.
    const struct {
        long n, lines, bars, digitals;
        const char* name;
    } cases[] = {{1, 1, 0, 0, "1A"}, {2, 2, 0, 0, "2A"}, {2, 1, 1, 0, "2C"}, {2, 0, 0, 1, "2B"},
                 {2, 0, 0, 2, "2A"}, {2, 1, 0, 0, "2A"}, {3, 3, 0, 0, "3B"}, {3, 2, 1, 0, "3C"},
                 {3, 2, 0, 1, "3B"}, {3, 1, 2, 0, "3D"}, {3, 0, 0, 3, "3B"}, {3, 0, 1, 1, "3A"},
                 {4, 4, 0, 0, "4G"}, {4, 3, 1, 0, "4C"}, {4, 2, 2, 0, "4D"}, {4, 2, 0, 0, "4F"},
                 {4, 1, 3, 0, "4B"}, {4, 0, 4, 0, "4H"}, {4, 0, 3, 1, "4I"}, {4, 0, 2, 0, "4D"},
                 {4, 0, 1, 3, "4E"}, {4, 0, 0, 4, "4G"}, {4, 0, 0, 3, "4A"}, {5, 4, 1, 0, "5A"},
                 {5, 3, 0, 0, "5B"}, {5, 2, 3, 0, "5C"}, {5, 1, 4, 0, "5D"}, {5, 1, 0, 4, "5K"},
                 {5, 0, 5, 0, "5E"}, {5, 0, 4, 1, "5I"}, {5, 0, 3, 0, "5F"}, {5, 0, 2, 0, "5G"},
                 {5, 0, 1, 0, "5H"}, {5, 0, 0, 5, "5J"}, {6, 4, 2, 0, "6G"}, {6, 3, 0, 0, "6F"},
                 {6, 2, 1, 0, "6C"}, {6, 1, 5, 0, "6B"}, {6, 0, 6, 0, "6H"}, {6, 0, 5, 1, "6K"},
                 {6, 0, 4, 0, "6I"}, {6, 0, 3, 0, "6J"}, {6, 0, 2, 4, "6D"}, {6, 0, 1, 0, "6E"},
                 {6, 0, 0, 6, "6A"}, {0, 0, 0, 0, ""},   {7, 0, 0, 0, ""}};
    for (const auto& c : cases) {
        SlotCounts counts;
        counts.Slots = c.n;
        counts.Lines = c.lines;
        counts.Bars = c.bars;
        counts.Digitals = c.digitals;
        // The counts are filled in by hand, so this checks the choice alone, without CountSlots.
        EXPECT_EQ(ChoosePlaceTemplate(counts), c.name)
            << c.n << " slots, L " << c.lines << " B " << c.bars << " D " << c.digitals;
    }
}

// Every slot list the dialog can make (1-6 slots, at most 4 line graphs)
// gets a place of its own for every slot, inside the area.
TEST(CustomDataTemplates, EverySlotOfEveryListGetsAPlaceOfItsOwn) {
    const RECT area{0, 0, 720, 645};
    for (long n = 1; n <= 6; ++n) {
        // Counts through all lists like an odometer whose digits run from 1 to 5, first slot
        // fastest. Lengths 1 to 6 give 5 + 25 + 125 + 625 + 3125 + 15625 = 19530 lists, of which
        // the 26 with more than four line graphs (type 5) are passed over.
        std::vector<long> types(static_cast<size_t>(n), 1);
        for (;;) {
            long lines = 0;
            for (long t : types)
                lines += t == 5;
            if (lines <= 4) {
                const SlotCounts counts = CountSlots(types);
                const std::string name = ChoosePlaceTemplate(counts);
                const std::vector<SlotPlace> places = FillPlaceTemplate(name, area, counts);
                const std::vector<long> assigned = AssignPlaces(places, types);
                // Sized by places, not slots, because it is indexed by the assigned place.
                std::vector<bool> taken(places.size(), false);
                for (size_t s = 0; s < types.size(); ++s) {
                    // A negative index means the slot got no place. This must stop the test before
                    // the value is used as an index.
                    ASSERT_GE(assigned[s], 0) << name << " slot " << s;
                    ASSERT_FALSE(taken[static_cast<size_t>(assigned[s])]) << name;
                    taken[static_cast<size_t>(assigned[s])] = true;
                    const RECT& r = places[static_cast<size_t>(assigned[s])].Rect;
                    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 720 && r.bottom <= 645 &&
                                r.right > r.left && r.bottom > r.top)
                        << name;
                    // A gauge or analog meter only ever takes a place of kind any.
                    if (types[s] == 2 || types[s] == 3)
                        EXPECT_EQ(places[static_cast<size_t>(assigned[s])].Kind, kPlaceAny) << name;
                }
            }
            // The carry: leading fives go back to 1 and the next slot goes up by one, so {5, 5, 2}
            // becomes {1, 1, 3}.
            size_t k = 0;
            while (k < types.size() && types[k] == 5)
                types[k++] = 1;
            // Every slot was 5, so all lists of this length are done. The check has to come before
            // the increment, which would otherwise run past the end.
            if (k == types.size())
                break;
            ++types[k];
        }
    }
}

} // namespace
