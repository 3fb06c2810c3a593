// The view host's steps of showing a view, without a control window: after
// every step the current view and both data contexts name only views the
// host still holds (a view replaced or destroyed is forgotten everywhere),
// the owner hears of each new current view but not of a record's view, and
// the kinds follow the step.
#include "ViewHost.h"

#include "obdsnaplists/SnaplistConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

// Gives the panes fixed, neutral answers. The path, settings and ECU list are members because the
// getters return references, which must stay valid after the call.
class StandInHost : public IViewPaneHost {
public:
    long ToolBarState() const override { return 0; }
    const std::vector<std::int32_t>& GetNavigationPath() const override { return m_path; }
    CWString GetProtocolText() const override { return CWString(L""); }
    CWString GetVinText() const override { return CWString(L""); }
    DATE RecordTime() const override { return 0; }
    bool HoldsHealthFrame() const override { return false; }
    bool HoldsSnaplistFrame() const override { return false; }
    void FillVehicleHistoryMenu(HMENU) const override {}
    HWND GetControllerWindow() override { return nullptr; }
    bool IsCanVehicle() override { return true; }
    CViewSettings& GetViewSettings() override { return m_settings; }
    CEcuList& GetEcuList() override { return m_ecus; }
    HRESULT IsSupports20ElementIpt(BOOL* supported) override {
        *supported = FALSE;
        return S_OK;
    }
    void SetModified() override {}

private:
    std::vector<std::int32_t> m_path;
    CViewSettings m_settings;
    CEcuList m_ecus;
};

// No window: the panes are made but never opened.
class Owner : public IViewHostOwner {
public:
    HWND Window() const override { return nullptr; }
    IViewPaneHost& PaneHost() override { return host; }
    // Counts the notices; the tests compare the count before and after a step, not its absolute
    // value.
    void CurrentViewChanged() override { ++told; }

    StandInHost host;
    int told = 0;
};

// The owner is declared before the view host because the host is built with it.
struct Fixture {
    Owner owner;
    CViewHost views{owner};
    CSnaplistConfig healthConfig;
    CSnaplistConfig snaplistConfig;
    CNamedDataSet health;
    CNamedDataSet snaplist;
    CEcuList ecus;
    CVehicleInfoColumnLayout layout;

    // Builds the health context from the frame still held. The acquisition's context cannot serve
    // here, since a snaplist opened in the meantime has taken it over.
    ViewContext HealthAgain() {
        return ViewContext::Of(&healthConfig, health, views.HealthFrame());
    }
};

// Every view a context or the current view names is one the host holds.
::testing::AssertionResult NamesOnlyHeldViews(const CViewHost& v) {
    // The views the host can hold, one slot each; slots without a view are null and match nothing,
    // because a null candidate is accepted before the search. Pointers are compared but never
    // followed, so a destroyed view can be tested for as well.
    const std::vector<const CViewPane*> held = {v.Selection(),     v.StartView(), v.HealthFrame(),
                                                v.SnaplistFrame(), v.InfoView(),  v.Editor()};
    auto heldOrNull = [&](const CViewPane* p) {
        if (!p)
            return true;
        for (const CViewPane* h : held)
            if (h == p)
                return true;
        return false;
    };
    if (!heldOrNull(v.Current()))
        return ::testing::AssertionFailure() << "the current view is gone";
    if (!heldOrNull(v.Active().view))
        return ::testing::AssertionFailure() << "the acquisition's context names a gone view";
    if (!heldOrNull(v.Shown().view))
        return ::testing::AssertionFailure() << "the shown context names a gone view";
    // Kind 0 and no current view belong together. Either one without the other means that a step
    // updated just half of the state.
    if ((v.Current() == nullptr) != (v.CurrentKind() == 0))
        return ::testing::AssertionFailure() << "kind " << v.CurrentKind() << " without a view";
    return ::testing::AssertionSuccess();
}

struct Step {
    const char* name;
    std::function<void(Fixture&)> run;
    // 1 selection, 2 start, 3 health, 4 snaplist, 5 info, 6 editor; a negative value skips the
    // check.
    LONG kind; // the current view's kind after the step
    int told;  // how many times the owner was told in the step
};

const Step kOpenHealth{
    "open health acquisition",
    [](Fixture& f) { f.views.OpenAcquisition(DataFrameKind::Health, &f.healthConfig, f.health); },
    3, 1};
const Step kOpenSnaplist{"open snaplist acquisition",
                         [](Fixture& f) {
                             f.views.OpenAcquisition(DataFrameKind::Snaplist, &f.snaplistConfig,
                                                     f.snaplist);
                         },
                         4, 1};
const Step kHealthAgain{
    "health again",
    [](Fixture& f) { f.views.ShowDataAgain(f.HealthAgain(), DataFrameKind::Health); }, 3, 1};
// Takes the context of the running acquisition, so in a sequence it needs a snaplist opened before
// it and not yet destroyed.
const Step kSnaplistAgain{
    "snaplist again",
    [](Fixture& f) { f.views.ShowDataAgain(f.views.Active(), DataFrameKind::Snaplist); }, 4, 1};
// Shows the same kind of frame as an acquisition, but the owner must not be told: expected count 0
// instead of 1.
const Step kRecordedHealth{
    "recorded health",
    [](Fixture& f) { f.views.OpenRecorded(DataFrameKind::Health, &f.healthConfig, f.health); }, 3,
    0};
const Step kRecordedSnaplist{"recorded snaplist",
                             [](Fixture& f) {
                                 f.views.OpenRecorded(DataFrameKind::Snaplist, &f.snaplistConfig,
                                                      f.snaplist);
                             },
                             4, 0};
const Step kSelection{"selection", [](Fixture& f) { f.views.OpenSelection(); }, 1, 1};
const Step kStart{"start", [](Fixture& f) { f.views.OpenStartView(); }, 2, 1};
const Step kInfo{"info", [](Fixture& f) { f.views.OpenInfoView(f.ecus, f.layout, true); }, 5, 1};
const Step kEditor{"editor",
                   [](Fixture& f) {
                       // The editor has to exist before it can be shown. When the step is
                       // repeated, the owner is still told once more.
                       f.views.EnsureEditor();
                       f.views.OpenEditor();
                   },
                   6, 1};
// Destroying a view never counts as a new current view, so the owner hears nothing even if the
// view destroyed was the current one.
const Step kDestroyHealth{"destroy health", [](Fixture& f) { f.views.DestroyHealthFrame(); }, -1,
                          0};
const Step kDestroySnaplist{"destroy snaplist", [](Fixture& f) { f.views.DestroySnaplistFrame(); },
                            -1, 0};

} // namespace

TEST(ViewHostSteps, NoContextOrCurrentViewOutlivesItsView) {
    // -1: the kind is whatever the step leaves (a destroyed current view
    // leaves none).
    const std::vector<std::vector<Step>> sequences = {
        {kOpenHealth, kOpenHealth},
        {kOpenSnaplist, kOpenSnaplist},
        {kOpenSnaplist, kRecordedSnaplist},
        {kOpenHealth, kRecordedHealth, kDestroyHealth},
        {kOpenSnaplist, kOpenHealth, kOpenSnaplist, kHealthAgain},
        {kOpenHealth, kOpenSnaplist, kHealthAgain, kDestroyHealth, kSnaplistAgain,
         kDestroySnaplist},
        {kOpenHealth, kInfo, kHealthAgain, kInfo, kInfo, kEditor, kEditor, kStart, kSelection},
        {kRecordedSnaplist, kDestroySnaplist, kRecordedHealth, kStart, kStart},
    };
    for (const std::vector<Step>& sequence : sequences) {
        // Each sequence starts with a new host, so no view of an earlier one can hide a mistake.
        Fixture f;
        // Collects the names of the steps so far, so a failure tells which path led to it.
        std::string trail;
        for (const Step& step : sequence) {
            trail += std::string(trail.empty() ? "" : ", ") + step.name;
            const int before = f.owner.told;
            step.run(f);
            EXPECT_TRUE(NamesOnlyHeldViews(f.views)) << trail;
            if (step.kind >= 0) {
                EXPECT_EQ(f.views.CurrentKind(), step.kind) << trail;
            }
            EXPECT_EQ(f.owner.told - before, step.told) << trail;
        }
    }
}

TEST(ViewHostSteps, AnAcquisitionIsBothContextsAndEndsAlone) {
    Fixture f;
    CDataViewFrame& frame =
        f.views.OpenAcquisition(DataFrameKind::Snaplist, &f.snaplistConfig, f.snaplist);
    // Opening an acquisition sets both contexts to the same frame, data set and configuration;
    // they part when a record is shown over it.
    for (const ViewContext* c : {&f.views.Active(), &f.views.Shown()}) {
        EXPECT_EQ(c->view, &frame);
        EXPECT_EQ(c->holder, &f.snaplist);
        EXPECT_EQ(c->set, &f.snaplist.dataSet);
        EXPECT_EQ(c->config, &f.snaplistConfig);
    }
    EXPECT_EQ(f.views.Current(), &frame);

    // The health view shown over a running snaplist: the snaplist still
    // acquires behind it.
    f.views.OpenRecorded(DataFrameKind::Health, &f.healthConfig, f.health);
    EXPECT_EQ(f.views.Active().view, &frame);
    EXPECT_EQ(f.views.Shown().holder, &f.health);
    EXPECT_EQ(f.views.Shown().view, f.views.HealthFrame());

    // Ending the acquisition empties its own context and nothing else: the health record stays
    // shown and the snaplist frame stays held, though no longer acquiring.
    f.views.EndAcquisition();
    EXPECT_EQ(f.views.Active().view, nullptr);
    EXPECT_EQ(f.views.Active().set, nullptr);
    EXPECT_EQ(f.views.Shown().view, f.views.HealthFrame());
    EXPECT_EQ(f.views.SnaplistFrame(), &frame);

    // Nothing to show again: nothing changes.
    const int told = f.owner.told;
    // The context passed here is empty after EndAcquisition. The call must return without changing
    // the current view or telling the owner.
    f.views.ShowDataAgain(f.views.Active(), DataFrameKind::Snaplist);
    EXPECT_EQ(f.views.Current(), f.views.HealthFrame());
    EXPECT_EQ(f.owner.told, told);
}
