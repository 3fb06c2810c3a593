// A recorded snapshot of 24000 samples of 16 parameters fed through IDataSet
// into the live-data control (its DLL's class object, as a host reaches it)
// against the same calls, with the same texts made by the caller, into a
// do-nothing dual object in the same run. Prints the time per snapshot of
// each and their ratio (goal: at most 3). The objects are made before the
// clock runs.
#include "BenchSupport.h"
#include "KvLinkController.h"

#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Dual.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSamples = 24000;
constexpr unsigned kParameters = 16;
constexpr int kBlocks = 3;

// Every member answers S_OK and keeps nothing.
class NullDataSet : public kvcom::ComObject<NullDataSet, kvcom::Dual<IDataSet>> {
public:
    STDMETHODIMP Initialize() override { return S_OK; }
    STDMETHODIMP Complete() override { return S_OK; }
    STDMETHODIMP AddSnapshotSample(LONG, BSTR, VARIANT_BOOL, int, int, int, int,
                                   ULONG* n) override {
        *n = m_samples++;
        return S_OK;
    }
    STDMETHODIMP AddOBDSystemMonitorSample(LONG, ULONG*) override { return S_OK; }
    STDMETHODIMP AddFreezeFrameSample(LONG, ULONG*) override { return S_OK; }
    STDMETHODIMP AddSampleValue(UINT, BYTE, float, BSTR) override { return S_OK; }
    STDMETHODIMP AddParameterInfo(_FORMATTYPE, _PARAMTYPE, UINT, float, float, BSTR, BSTR,
                                  BSTR) override {
        return S_OK;
    }
    STDMETHODIMP AddDTCInfo(BSTR, BSTR, VARIANT_BOOL, VARIANT_BOOL, BSTR, BSTR, BSTR,
                            BSTR) override {
        return S_OK;
    }
    STDMETHODIMP GetMaxNoOfViewParameters(_VIEWTYPES_, ULONG*) override { return S_OK; }
    STDMETHODIMP GetMaxNoOfCustomViewParameters(_VIEWTYPES_, ULONG*) override { return S_OK; }
    STDMETHODIMP AddViewParameter(_VIEWTYPES_, UINT) override { return S_OK; }
    STDMETHODIMP AddCustomViewParameter(_VIEWTYPES_, UINT) override { return S_OK; }
    STDMETHODIMP SetCurrentView(_VIEWTYPES_) override { return S_OK; }
    STDMETHODIMP put_SampleTimesValid(VARIANT_BOOL) override { return S_OK; }
    STDMETHODIMP put_TriggerSampleIndex(int) override { return S_OK; }
    STDMETHODIMP SetEquipmentMfg(BSTR) override { return S_OK; }
    STDMETHODIMP SetEquipmentID(BSTR) override { return S_OK; }
    STDMETHODIMP SetTimeStamp(DATE) override { return S_OK; }

private:
    // Hands out sample numbers from 0, which Feed passes on to AddSampleValue. Initialize doesn't
    // reset it, so a second feed into the same object would go on from 24000.
    ULONG m_samples = 0;
};

// One snapshot, fed as the importer feeds it: a text made for every value.
bool Feed(IDataSet* set) {
    // Settings come first, then the parameters, then each sample followed by its values, then
    // Complete. A sample must precede its values because they are sent with the number it returns.
    // The first failure ends the feed.
    if (FAILED(set->Initialize()) || FAILED(set->put_SampleTimesValid(VARIANT_TRUE)) ||
        FAILED(set->put_TriggerSampleIndex(100)))
        return false;
    for (unsigned p = 0; p < kParameters; ++p) {
        const std::wstring label = L"Parameter " + std::to_wstring(p);
        // The caller owns an input BSTR under COM's rules, so it is freed right after the call and
        // before the result is tested; an early return then leaves no text behind.
        BSTR text = ::SysAllocString(label.c_str());
        const HRESULT hr = set->AddParameterInfo(FORMAT_TYPE_DECIMAL, PARAM_TYPE_NUMERIC, p, 0, 250,
                                                 text, nullptr, nullptr);
        ::SysFreeString(text);
        if (FAILED(hr))
            return false;
    }
    for (unsigned k = 0; k < kSamples; ++k) {
        ULONG n = 0;
        if (FAILED(set->AddSnapshotSample(static_cast<LONG>(k) * 100, nullptr, VARIANT_FALSE, 0, 0,
                                          0, 0, &n)))
            return false;
        for (unsigned p = 0; p < kParameters; ++p) {
            // Both runs pay for this allocation, 384000 times per feed, which pulls the ratio
            // towards 1.
            BSTR text = ::SysAllocString(L"km/h");
            // Values stay from 0 to 249, within the 0 and 250 given with the parameter: sample 249
            // of parameter 3 gives 252 % 250 = 2.
            const HRESULT hr = set->AddSampleValue(n, 1, static_cast<float>((k + p) % 250), text);
            ::SysFreeString(text);
            if (FAILED(hr))
                return false;
        }
    }
    return SUCCEEDED(set->Complete());
}

// Turns a slash path into a drive path: /a/b.dll becomes Z:\a\b.dll. Chars are widened one by one,
// so the path must be ASCII.
std::wstring DllPath() {
    std::wstring path = L"Z:";
    for (const char* p = KV_LINKCONTROLLER_DLL; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

} // namespace

int main() {
    if (FAILED(::OleInitialize(nullptr)))
        return 1;
    // Stays 1 unless both runs were timed; then 0 means the goal was met and 2 that it was missed.
    // The block below ends the life of its COM pointers before OleUninitialize runs.
    int rc = 1;
    {
        // Asking the DLL for its class object directly needs no registration. The DLL isn't
        // unloaded here, so its code is still present when the objects are released.
        HMODULE dll = ::LoadLibraryW(DllPath().c_str());
        using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        auto get = dll ? reinterpret_cast<GetClassObject>(
                             reinterpret_cast<void*>(::GetProcAddress(dll, "DllGetClassObject")))
                       : nullptr;
        kvcom::com_ptr<IClassFactory> factory;
        if (!get ||
            FAILED(get(CLSID_KelvarinLinkController, IID_IClassFactory, factory.put_void()))) {
            std::printf("the live-data control could not be loaded\n");
            return 1;
        }
        // Each block feeds a fresh control (its record data type is set
        // once), made before the clock runs: the feed alone is timed.
        std::vector<kvcom::com_ptr<IDataSet>> controls(kBlocks + 1);
        std::vector<kvcom::com_ptr<NullDataSet>> nulls(kBlocks + 1);
        bool made = true;
        for (int i = 0; i <= kBlocks && made; ++i) {
            kvcom::com_ptr<IDiagnosticInfo> info;
            // The data type is set through a second interface of the same object, before its feed.
            // A failure clears made, which stops the loop and keeps the lambdas from using
            // pointers that were not filled.
            made =
                SUCCEEDED(factory->CreateInstance(nullptr, IID_IDataSet, controls[i].put_void())) &&
                SUCCEEDED(controls[i].query(info)) && SUCCEEDED(info->SetRecordDataType(0)) &&
                SUCCEEDED(NullDataSet::Create(nulls[i]));
        }
        size_t nextControl = 0, nextNull = 0;
        auto control = [&] { return made && Feed(controls[nextControl++].get()); };
        auto null = [&] { return made && Feed(nulls[nextNull++].get()); };
        // This first pass isn't timed, so one-time start-up costs stay out of the figures.
        if (control() && null()) {
            const auto times = kvbench::TimeAlternately(kBlocks, null, control);
            if (times) {
                std::printf("do-nothing data set: %.1f ms per snapshot of %u x %u\n",
                            times->firstSeconds / kBlocks * 1e3, kSamples, kParameters);
                std::printf("live-data control: %.1f ms per snapshot\n",
                            times->secondSeconds / kBlocks * 1e3);
                // Both totals cover the same number of blocks, so they are divided as they are:
                // 0.9 s against 0.4 s gives 2.25 and exit code 0.
                const double ratio = times->secondSeconds / times->firstSeconds;
                std::printf("ratio %.2f (goal <= 3)\n", ratio);
                rc = ratio <= 3.0 ? 0 : 2;
            } else {
                std::printf("a feed failed\n");
            }
        } else {
            // Also reached when an object could not be made, because the control lambda then
            // returns false without feeding.
            std::printf("a feed failed\n");
        }
    }
    ::OleUninitialize();
    return rc;
}
