// The all-parameters view refreshing 200 parameters whose values change with
// every sample (a snapshot stepped frame by frame) against the same value
// texts set straight into the same list views with LVM_SETITEMTEXTA, in the
// same run. Prints the time per sweep of each and their ratio (goal: at most
// 1.5). The texts of the plain run are made before the clock runs.
#include "BenchSupport.h"

#include "AllParamsView.h"
#include "ViewBenchOwners.h"
#include "kvlink/DataRecord.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long kSamples = 200;
constexpr long kParameters = 200;
constexpr int kBlocks = 5;

double ValueOf(long k, long p) {
    return (k * 7 + p) % 1000 + 0.5;
}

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
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    kvbench::QuietRecordOwner quiet;
    kvlink::CDataRecord record(quiet);
    Fill(record);
    kvbench::RecordViewOwner owner(record);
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
    const long rows = view.RowsPerList();
    // The plain run's texts, by sample and parameter.
    std::vector<std::vector<std::string>> texts(kSamples);
    for (long k = 0; k < kSamples; ++k)
        for (long p = 0; p < kParameters; ++p) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", ValueOf(k, p));
            texts[static_cast<size_t>(k)].push_back(text);
        }
    auto refreshed = [&] {
        for (long k = 0; k < kSamples; ++k)
            if (FAILED(record.GoToSample(k)) || FAILED(view.Refresh()))
                return false;
        return true;
    };
    auto plain = [&] {
        for (long k = 0; k < kSamples; ++k)
            for (long p = 0; p < kParameters; ++p) {
                const size_t list = static_cast<size_t>(p / rows);
                if (list >= lists.size())
                    return false;
                LVITEMA item{};
                item.iSubItem = 1;
                item.pszText = texts[static_cast<size_t>(k)][static_cast<size_t>(p)].data();
                ::SendMessageA(lists[list], LVM_SETITEMTEXTA, static_cast<WPARAM>(p % rows),
                               reinterpret_cast<LPARAM>(&item));
            }
        return true;
    };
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
    view.DestroyWindow();
    ::DestroyWindow(frame);
    return 0;
}
