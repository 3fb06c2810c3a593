// The trouble-code view filling its list with 500 codes of three statuses
// each (1500 rows, from an empty list) against the same rows inserted
// straight into the same report list with LVM_INSERTITEMA and
// LVM_SETITEMTEXTA, in the same run. Prints the time per fill of each and
// their ratio (goal: at most 1.5). The plain run's texts are made before
// the clock runs.
#include "BenchSupport.h"

#include "DtcListView.h"
#include "ViewBenchOwners.h"
#include "kvlink/DataRecord.h"

#include <commctrl.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long kCodes = 500;
constexpr long kStatuses = 3;
constexpr int kBlocks = 3; // a fill takes seconds under Wine

std::wstring Numbered(const wchar_t* prefix, long n) {
    return prefix + std::to_wstring(n);
}

void Fill(kvlink::CDataRecord& record) {
    auto c = std::make_unique<kvlink::CDtcContent>();
    c->SystemName = L"Engine";
    c->DtcCollectionMode = L"Stored";
    for (long i = 0; i < kCodes; ++i) {
        auto code = std::make_unique<kvlink::CDtcInfo>();
        code->Code = Numbered(L"P", 1000 + i);
        code->Description = Numbered(L"Circuit fault ", i);
        code->Symptom = Numbered(L"Symptom ", i % 7);
        for (long s = 0; s < kStatuses; ++s) {
            auto status = std::make_unique<kvlink::CDtcStatus>();
            status->StatusText = Numbered(L"Status ", s);
            status->TypeText = L"Stored";
            code->Statuses.Append(std::move(status));
        }
        c->Dtcs.Append(std::move(code));
    }
    record.AdoptContent(std::move(c), kvlink::kDataDtc);
}

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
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
    kvlink::CDtcListView view(owner);
    if (!frame || !view.Create(frame, RECT{0, 0, 1180, 660})) {
        std::printf("the view window could not be made (%lu)\n", ::GetLastError());
        return 1;
    }
    if (FAILED(view.LoadData(1)) || !view.List()) {
        std::printf("the view could not be loaded\n");
        return 1;
    }
    HWND list = view.List();
    // The rows as the view writes them: the first of a code with its
    // texts, each further status only in the last column.
    std::vector<std::array<std::string, 6>> rows;
    for (long i = 0; i < kCodes; ++i)
        for (long s = 0; s < kStatuses; ++s) {
            std::array<std::string, 6> r{};
            if (i == 0 && s == 0) {
                r[0] = "Engine";
                r[1] = "Stored";
            }
            if (s == 0) {
                r[2] = Narrow(Numbered(L"P", 1000 + i));
                r[3] = Narrow(Numbered(L"Circuit fault ", i));
                r[4] = Narrow(Numbered(L"Symptom ", i % 7));
            }
            r[5] = Narrow(Numbered(L"Status ", s));
            rows.push_back(r);
        }
    const LRESULT expected = static_cast<LRESULT>(rows.size());
    auto filled = [&] {
        ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        // The view's paint writes the title and fills the list.
        return SUCCEEDED(view.Refresh()) &&
               ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == expected;
    };
    auto plain = [&] {
        ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        for (size_t r = 0; r < rows.size(); ++r) {
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = static_cast<int>(r);
            item.lParam = static_cast<LPARAM>((r / kStatuses) % 2 == 0);
            item.pszText = rows[r][0].data();
            ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            for (int c = 1; c < 6; ++c) {
                LVITEMA cell{};
                cell.iSubItem = c;
                cell.pszText = rows[r][static_cast<size_t>(c)].data();
                ::SendMessageA(list, LVM_SETITEMTEXTA, r, reinterpret_cast<LPARAM>(&cell));
            }
        }
        return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == expected;
    };
    const auto times = kvbench::TimeAlternately(kBlocks, plain, filled);
    if (!times) {
        std::printf("a fill failed\n");
        return 1;
    }
    const double fills = static_cast<double>(kBlocks);
    std::printf("%ld codes x %ld statuses = %zu rows\n", kCodes, kStatuses, rows.size());
    std::printf("plain inserts %.1f ms, view fill %.1f ms, ratio %.2f (goal <= 1.5)\n",
                times->firstSeconds * 1000 / fills, times->secondSeconds * 1000 / fills,
                times->secondSeconds / times->firstSeconds);
    view.DestroyWindow();
    ::DestroyWindow(frame);
    return 0;
}
