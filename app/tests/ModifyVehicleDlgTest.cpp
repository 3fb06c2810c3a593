// The Modify Vehicle dialog over a small test catalogue: choosing a vehicle
// column by column, the caller's vehicle selected again at start, and what
// the caller reads back after OK.
#include "DialogsTestSupport.h"

#include "ModifyVehicleDlg.h"
#include "resource.h"

#include <map>
#include <tuple>

using namespace kvtest;

namespace {

// A catalogue of two years; its calls are counted so that the tests see
// which identifiers reached it.
class TestCatalogue : public IVehicleListSource {
public:
    std::vector<VehicleListEntry> GetYears() override { return {{2005, "2005"}, {2004, "2004"}}; }
    std::vector<VehicleListEntry> GetMakes(int year) override {
        if (year == 2004)
            return {{20, "Ford"}, {10, "Chevrolet"}};
        return {{20, "Ford"}};
    }
    std::vector<VehicleModelEntry> GetModels(int year, int make) override {
        calls.push_back("models " + std::to_string(year) + " " + std::to_string(make));
        if (make == 20)
            return {{201, "Taurus", 9201}, {202, "Focus", 9202}};
        if (make == 10)
            return {{101, "Malibu", 9101}};
        return {};
    }
    std::vector<VehicleListEntry> GetBodyStyles(int, int, int model) override {
        if (model == 201)
            return {{5, "Wagon"}, {4, "Sedan"}};
        if (model == 202)
            return {{6, "Hatchback"}};
        return {}; // Malibu: nothing in the catalogue
    }
    std::vector<VehicleListEntry> GetEngines(int, int, int, int body) override {
        if (body == 4)
            return {{41, "3.0L V6"}, {42, "3.0L V6 FFV"}};
        if (body == 5)
            return {{51, "3.0L V6 DOHC"}};
        if (body == 6)
            return {{61, "2.0L I4"}};
        return {};
    }
    std::vector<std::string> calls;
};

CString SelectedText(HWND dlg, int id) {
    HWND list = ::GetDlgItem(dlg, id);
    int sel = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (sel < 0)
        return "";
    char text[128] = {};
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return text;
}

int Count(HWND dlg, int id) {
    return static_cast<int>(::SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0));
}

// The user picks the row with this text: the list's selection, then its
// notification to the dialog.
void Pick(HWND dlg, int id, const char* text) {
    HWND list = ::GetDlgItem(dlg, id);
    int row = static_cast<int>(::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text)));
    ASSERT_GE(row, 0) << text;
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

CString Text(HWND dlg, int id) {
    char text[256] = {};
    ::GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

bool OkEnabled(HWND dlg) {
    return ::IsWindowEnabled(::GetDlgItem(dlg, IDC_KV_MV_OK)) != FALSE;
}

TEST_F(DialogTest, ModifyVehicleChoosesColumnByColumnAndReturnsTextsAndIds) {
    TestCatalogue catalogue;
    CModifyVehicleDlg dlg(&catalogue);
    dlg.SetLicense(" ABC123 ");
    dlg.SetVIN("1FAFP53U64A000001");
    dlg.m_nOdometerIn = 42000;
    bool okAtStart = true, okAfterBody = true, okAfterEngine = false, okAfterNewMake = true;
    CString summary, years;
    int makesAfterYear = 0, enginesLeft = -1;
    WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        okAtStart = OkEnabled(h);
        years = CString(SelectedText(h, IDC_KV_MV_YEAR));
        EXPECT_EQ(2, Count(h, IDC_KV_MV_YEAR));
        EXPECT_STREQ("42000", Text(h, IDC_KV_MV_ODOMETER_IN));
        EXPECT_STREQ("", Text(h, IDC_KV_MV_ODOMETER_OUT)) << "no reading shows nothing";
        Pick(h, IDC_KV_MV_YEAR, "2004");
        makesAfterYear = Count(h, IDC_KV_MV_MAKE);
        Pick(h, IDC_KV_MV_MAKE, "Ford");
        Pick(h, IDC_KV_MV_MODEL, "Taurus");
        Pick(h, IDC_KV_MV_BODY_STYLE, "Sedan");
        okAfterBody = OkEnabled(h);
        Pick(h, IDC_KV_MV_ENGINE, "3.0L V6 FFV");
        okAfterEngine = OkEnabled(h);
        summary = Text(h, IDC_KV_MV_SUMMARY);
        // Another make clears everything to its right until an engine is chosen.
        Pick(h, IDC_KV_MV_MAKE, "Chevrolet");
        okAfterNewMake = OkEnabled(h);
        enginesLeft = Count(h, IDC_KV_MV_ENGINE);
        Pick(h, IDC_KV_MV_MAKE, "Ford");
        Pick(h, IDC_KV_MV_MODEL, "Taurus");
        Pick(h, IDC_KV_MV_BODY_STYLE, "Sedan");
        Pick(h, IDC_KV_MV_ENGINE, "3.0L V6");
        ::SetDlgItemTextA(h, IDC_KV_MV_ODOMETER_OUT, " 42100 ");
        ClickButton(h, IDC_KV_MV_OK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(okAtStart);
    EXPECT_STREQ("", years) << "nothing preselected without a year";
    EXPECT_EQ(2, makesAfterYear);
    EXPECT_FALSE(okAfterBody) << "two engines: the user must choose";
    EXPECT_TRUE(okAfterEngine);
    EXPECT_STREQ("2004 Ford Taurus Sedan 3.0L V6 FFV", summary);
    EXPECT_FALSE(okAfterNewMake);
    EXPECT_EQ(0, enginesLeft);
    EXPECT_STREQ("2004", dlg.GetYear());
    EXPECT_STREQ("Ford", dlg.GetMake());
    EXPECT_STREQ("Taurus", dlg.GetModel());
    EXPECT_STREQ("Sedan", dlg.GetBodyStyle());
    EXPECT_STREQ("3.0L V6", dlg.GetEngine());
    EXPECT_EQ(std::make_tuple(2004, 20, 201, 9201, 4, 41),
              std::make_tuple(dlg.m_nYearId, dlg.m_nMakeId, dlg.m_nModelId, dlg.m_nModelSecondId,
                              dlg.m_nBodyStyleId, dlg.m_nEngineId));
    EXPECT_STREQ("ABC123", dlg.GetLicense());
    EXPECT_EQ(42000, dlg.m_nOdometerIn);
    EXPECT_EQ(42100, dlg.m_nOdometerOut);
    for (const auto& call : catalogue.calls)
        EXPECT_EQ(std::string::npos, call.find("9201")) << "the second id never goes back";
}

struct PreselectCase {
    const char* name;
    const char* year;
    int make, model, body, engine;
    // What is selected at start, column by column.
    std::vector<std::string> selected;
    bool ok;
};

class ModifyVehiclePreselect : public DialogTest,
                               public ::testing::WithParamInterface<PreselectCase> {};

TEST_P(ModifyVehiclePreselect, CallersVehicleIsSelectedAgainUpToTheFirstMismatch) {
    const PreselectCase& c = GetParam();
    TestCatalogue catalogue;
    CModifyVehicleDlg dlg(&catalogue);
    dlg.SetYear(c.year);
    dlg.m_nMakeId = c.make;
    dlg.m_nModelId = c.model;
    dlg.m_nBodyStyleId = c.body;
    dlg.m_nEngineId = c.engine;
    std::vector<std::string> selected;
    bool ok = false;
    CString summary;
    WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        for (int id : {IDC_KV_MV_YEAR, IDC_KV_MV_MAKE, IDC_KV_MV_MODEL, IDC_KV_MV_BODY_STYLE,
                       IDC_KV_MV_ENGINE})
            selected.emplace_back(static_cast<LPCSTR>(SelectedText(h, id)));
        ok = OkEnabled(h);
        summary = Text(h, IDC_KV_MV_SUMMARY);
        ClickButton(h, IDC_KV_MV_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(c.selected, selected);
    EXPECT_EQ(c.ok, ok);
    if (c.ok) {
        std::string s = c.selected[0];
        for (size_t i = 1; i < c.selected.size(); ++i)
            s += " " + c.selected[i];
        EXPECT_STREQ(s.c_str(), summary);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Start, ModifyVehiclePreselect,
    ::testing::Values(PreselectCase{"AllMatching",
                                    "2004",
                                    20,
                                    201,
                                    4,
                                    42,
                                    {"2004", "Ford", "Taurus", "Sedan", "3.0L V6 FFV"},
                                    true},
                      PreselectCase{"AnotherYear",
                                    "2005",
                                    20,
                                    202,
                                    6,
                                    61,
                                    {"2005", "Ford", "Focus", "Hatchback", "2.0L I4"},
                                    true},
                      PreselectCase{"ModelGoneFromTheCatalogue",
                                    "2004",
                                    20,
                                    299,
                                    4,
                                    42,
                                    {"2004", "Ford", "", "", ""},
                                    false},
                      PreselectCase{"EngineGoneButTheOnlyOneIsTaken",
                                    "2004",
                                    20,
                                    201,
                                    5,
                                    77,
                                    {"2004", "Ford", "Taurus", "Wagon", "3.0L V6 DOHC"},
                                    true},
                      PreselectCase{
                          "YearUnknown", "1999", 20, 201, 4, 42, {"", "", "", "", ""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ModifyVehicleOneEngineIsChosenWithItsBodyStyle) {
    TestCatalogue catalogue;
    CModifyVehicleDlg dlg(&catalogue);
    CString engine;
    bool ok = false;
    WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        Pick(h, IDC_KV_MV_YEAR, "2004");
        Pick(h, IDC_KV_MV_MAKE, "Ford");
        Pick(h, IDC_KV_MV_MODEL, "Focus");
        Pick(h, IDC_KV_MV_BODY_STYLE, "Hatchback");
        engine = SelectedText(h, IDC_KV_MV_ENGINE);
        ok = OkEnabled(h);
        ClickButton(h, IDC_KV_MV_OK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("2.0L I4", engine);
    EXPECT_TRUE(ok);
    EXPECT_EQ(61, dlg.m_nEngineId);
}

TEST_F(DialogTest, ModifyVehicleEmptyCatalogueColumnKeepsOkDisabled) {
    TestCatalogue catalogue;
    CModifyVehicleDlg dlg(&catalogue);
    int bodies = -1;
    bool ok = true;
    WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        Pick(h, IDC_KV_MV_YEAR, "2004");
        Pick(h, IDC_KV_MV_MAKE, "Chevrolet");
        Pick(h, IDC_KV_MV_MODEL, "Malibu");
        bodies = Count(h, IDC_KV_MV_BODY_STYLE);
        ok = OkEnabled(h);
        ClickButton(h, IDC_KV_MV_OK); // disabled: nothing happens
        ::PostMessage(h, WM_KEYDOWN, VK_RETURN, 1);
    });
    WhenIdle([&] {
        if (dlg.m_hWnd)
            ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0); // Escape
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(0, bodies);
    EXPECT_FALSE(ok);
}

struct OdometerCase {
    const char* typed;
    int reading;
};

TEST_F(DialogTest, ModifyVehicleOdometerTextGivesItsReading) {
    const OdometerCase cases[] = {
        {"", CModifyVehicleDlg::kNoReading},
        {"   ", CModifyVehicleDlg::kNoReading},
        {"0", 0},
        {" 123456 ", 123456},
        {"12ab", 12},
        {"ab", 0},
        {"99999999999", 0x7FFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reading, CModifyVehicleDlg::ParseOdometer(c.typed)) << '"' << c.typed << '"';
}

TEST_F(DialogTest, ModifyVehicleEmptyOdometerAfterOkIsNoReading) {
    TestCatalogue catalogue;
    CModifyVehicleDlg dlg(&catalogue);
    dlg.SetYear("2004");
    dlg.m_nMakeId = 20;
    dlg.m_nModelId = 202;
    dlg.m_nBodyStyleId = 6;
    dlg.m_nEngineId = 61;
    dlg.m_nOdometerIn = 5000;
    dlg.m_bHideRepairFields = TRUE;
    bool hidden = false, listsShown = false;
    WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        hidden = true;
        for (int id : {IDC_KV_MV_VIN, IDC_KV_MV_ODOMETER_IN, IDC_KV_MV_LICENSE,
                       IDC_KV_MV_ODOMETER_OUT, IDC_KV_MV_VIN_LABEL, IDC_KV_MV_ODOMETER_IN_LABEL,
                       IDC_KV_MV_LICENSE_LABEL, IDC_KV_MV_ODOMETER_OUT_LABEL})
            hidden = hidden && !(::GetWindowLongA(::GetDlgItem(h, id), GWL_STYLE) & WS_VISIBLE);
        listsShown =
            (::GetWindowLongA(::GetDlgItem(h, IDC_KV_MV_ENGINE), GWL_STYLE) & WS_VISIBLE) != 0;
        ::SetDlgItemTextA(h, IDC_KV_MV_ODOMETER_IN, "");
        ClickButton(h, IDC_KV_MV_OK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(listsShown);
    EXPECT_EQ(CModifyVehicleDlg::kNoReading, dlg.m_nOdometerIn) << "an emptied field is no reading";
    EXPECT_EQ(CModifyVehicleDlg::kNoReading, dlg.m_nOdometerOut);
    EXPECT_EQ(9202, dlg.m_nModelSecondId);
}

} // namespace
