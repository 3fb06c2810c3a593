// The all-parameters view refreshing 200 parameters whose values change with
// every sample (a snapshot stepped frame by frame) against the same value
// texts set straight into the same list views with LVM_SETITEMTEXTA, in the
// same run. Prints the time per sweep of each and their ratio (goal: at most
// 1.5). The texts of the plain run are made before the clock runs.
#include "BenchSupport.h"

#include "AllParamsView.h"
#include "kvlink/DataRecord.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long kSamples = 200;
constexpr long kParameters = 200;
// Also the divisor that turns the summed seconds into time per sweep, so the timing call and the
// printout must share it.
constexpr int kBlocks = 5;

// Answers the record's callbacks with nothing, so no toolbar, timer or dialog work enters the
// timed sweeps. The members that return bool say false.
class QuietOwner : public kvlink::IDataRecordOwner {
public:
    void SetupToolbarForDataType(long, long) override {}
    void RefreshView() override {}
    void UpdateMenuState() override {}
    void ShowRecordedDataStep() override {}
    void PostOwnerMessage(UINT, WPARAM, LPARAM) override {}
    void NotifyDataValid(bool) override {}
    void NotifyPrintReady(bool) override {}
    void SetErrorDescription(UINT) override {}
    void ShowWarning(UINT, UINT) override {}
    void StopTesterLiveData() override {}
    void RecordBarChanged() override {}
    void StartPlayTimer(UINT) override {}
    void StopPlayTimer() override {}
    bool RunTriggerSetup(bool&, long&, long&, long&) override { return false; }
    bool FrameNotesShown() const override { return false; }
    void ShowFrameNotes(const kvlink::CSampleNote&, const std::wstring&) override {}
    void HideFrameNotes() override {}
    bool ReadFrameNotes(kvlink::CSampleNote&) override { return false; }
    void SetNoteIcon(bool) override {}
    void SendOwnerMessage(UINT, WPARAM, LPARAM) override {}
    bool RunSelectParameters(const kvlink::OwnedList<kvlink::CParameterInfo>&, std::vector<long>&,
                             long, bool) override {
        return false;
    }
    bool RunCustomDataSetup(const kvlink::OwnedList<kvlink::CParameterInfo>&,
                            kvlink::OwnedList<kvlink::CustomSlot>&, bool) override {
        return false;
    }
    bool RunParameterRange(kvlink::ParameterRangeEdit&) override { return false; }
    void DropViewWindow() override {}
    void FireDataReady() override {}
    HRESULT CopyTesterDtcs(kvlink::OwnedList<kvlink::CDtcInfo>&) override { return S_OK; }
};

// Lends the view the record by reference, not as a copy: a step made on the record in main is what
// ViewRecord gives at the next refresh. The record must therefore outlive this object.
class BenchViewOwner : public kvlink::IViewOwner {
public:
    explicit BenchViewOwner(const kvlink::CDataRecord& record) : m_record(record) {}
    const kvlink::CDataRecord& ViewRecord() const override { return m_record; }
    HMENU GetViewPopupMenu(int) override { return nullptr; }
    HMENU GetToolbarPopupMenu(int) override { return nullptr; }
    long ToolbarWidth() const override { return 0; }
    long VciMode() const override { return 0; }

private:
    const kvlink::CDataRecord& m_record;
};

// The remainder is taken on whole numbers and the half added after, so one decimal prints the
// value exactly: sample 1 of parameter 3 gives 7 + 3 + 0.5 = 10.5. Each step changes every
// parameter, and so does the jump from sample 199 back to 0, since 199 * 7 % 1000 is 393.
double ValueOf(long k, long p) {
    return (k * 7 + p) % 1000 + 0.5;
}

// Parameters and each sample's values are appended in the same order, so a value's position is its
// parameter number. Ownership moves into the record at the end.
void Fill(kvlink::CDataRecord& record) {
    auto c = std::make_unique<kvlink::CSnapshotContent>();
    for (long p = 0; p < kParameters; ++p) {
        auto info = std::make_unique<kvlink::CParameterInfo>();
        info->ParamType = PARAM_TYPE_NUMERIC;
        info->Label = L"Parameter " + std::to_wstring(p);
        c->Params.Append(std::move(info));
    }
    for (long k = 0; k < kSamples; ++k) {
        auto s = std::make_unique<kvlink::CSample>();
        s->Time = k * 100;
        s->Values.Reserve(kParameters);
        for (long p = 0; p < kParameters; ++p) {
            kvlink::CSampleValue v;
            v.Flags = 1;
            v.Value = ValueOf(k, p);
            v.ValueText = L"km/h";
            s->Values.Append(std::move(v));
        }
        c->Samples.Append(std::move(s));
    }
    record.AdoptContent(std::move(c), kvlink::kDataSnapshot);
}

} // namespace

int main() {
    // Registers the list view class, which must exist before the view's lists are made.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    // Declaration order matters: locals are destroyed in reverse, so the view goes before its
    // owner, and the owner before the record it refers to.
    QuietOwner quiet;
    kvlink::CDataRecord record(quiet);
    Fill(record);
    BenchViewOwner owner(record);
    HWND frame = ::CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   1200, 700, nullptr, nullptr, nullptr, nullptr);
    kvlink::CAllParamsView view(owner);
    if (!frame || !view.Create(frame, RECT{0, 0, 1180, 660})) {
        std::printf("the view window could not be made (%lu, frame %p)\n", ::GetLastError(),
                    static_cast<void*>(frame));
        return 1;
    }
    const HRESULT loaded = view.LoadData(0);
    if (FAILED(loaded) || FAILED(view.Refresh())) {
        std::printf("the view could not be loaded (0x%08lX)\n", static_cast<unsigned long>(loaded));
        return 1;
    }
    const std::vector<HWND> lists = view.Lists();
    // Must be above zero, because the plain run divides by it.
    const long rows = view.RowsPerList();
    // The plain run's texts, by sample and parameter.
    std::vector<std::vector<std::string>> texts(kSamples);
    for (long k = 0; k < kSamples; ++k)
        for (long p = 0; p < kParameters; ++p) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", ValueOf(k, p));
            texts[static_cast<size_t>(k)].push_back(text);
        }
    // The step has to come before the refresh, or the view would show the former sample. The first
    // failure ends the sweep with false.
    auto refreshed = [&] {
        for (long k = 0; k < kSamples; ++k)
            if (FAILED(record.GoToSample(k)) || FAILED(view.Refresh()))
                return false;
        return true;
    };
    auto plain = [&] {
        for (long k = 0; k < kSamples; ++k)
            for (long p = 0; p < kParameters; ++p) {
                // Parameters fill one list after another. With 60 rows per list, parameter 130
                // lands in list 2, row 10.
                const size_t list = static_cast<size_t>(p / rows);
                if (list >= lists.size())
                    return false;
                LVITEMA item{};
                item.iSubItem = 1;
                // The message takes a writable char pointer, hence data() on a non-const string.
                // The texts don't change once they are filled, so the pointers stay valid.
                item.pszText = texts[static_cast<size_t>(k)][static_cast<size_t>(p)].data();
                ::SendMessageA(lists[list], LVM_SETITEMTEXTA, static_cast<WPARAM>(p % rows),
                               reinterpret_cast<LPARAM>(&item));
            }
        return true;
    };
    // Argument order decides the names: plain is firstSeconds, the view is secondSeconds, and the
    // printed ratio divides the second by the first.
    const auto times = kvbench::TimeAlternately(kBlocks, plain, refreshed);
    if (!times) {
        std::printf("a sweep failed\n");
        return 1;
    }
    const double sweeps = static_cast<double>(kBlocks);
    std::printf("%ld parameters x %ld samples in %zu lists\n", kParameters, kSamples, lists.size());
    std::printf("plain LVM_SETITEMTEXTA %.1f ms, view refresh %.1f ms, ratio %.2f (goal <= 1.5)\n",
                times->firstSeconds * 1000 / sweeps, times->secondSeconds * 1000 / sweeps,
                times->secondSeconds / times->firstSeconds);
    // The view's window goes while its parent still exists; destroying the frame first would take
    // the child window with it.
    view.DestroyWindow();
    ::DestroyWindow(frame);
    // A ratio above the goal is printed but doesn't change the exit code; 1 stands for a failed
    // setup or sweep.
    return 0;
}
