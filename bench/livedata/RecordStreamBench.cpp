// Save and load of a 24000-sample, 16-parameter snapshot through the data
// record stream against writing and reading the same bytes in the same chunk
// sizes through plain IStream calls on the same kind of stream (a memory
// stream) in the same run. Prints the time of each and their ratios (goal:
// at most 2). Records and streams are made before the clock runs.
#include "BenchSupport.h"

#include "kvlink/DataRecord.h"

#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"

#include <cstdio>
#include <vector>

namespace {

constexpr long kSamples = 24000;
constexpr long kParameters = 16;
// Also the length of every stream list made in main: each timed run uses up one stream, so run i
// takes entry i and the entries run from 0 to 2.
constexpr int kBlocks = 3;

// Stands in for the user interface a record reports to. Notifications do nothing and each prompt
// answers false, so no window work gets into the measured times.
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

// Builds the content on the heap, parameters first, then samples whose values follow the parameter
// order: Values[p] belongs to Params[p].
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
            // Values cycle through 0 to 249, shifted by one per parameter: sample 249 of parameter
            // 3 gives 252 % 250 = 2.
            v.Value = (k + p) % 250;
            v.ValueText = L"km/h";
            s->Values.Append(std::move(v));
        }
        c->Samples.Append(std::move(s));
    }
    // Ownership of the whole content passes to the record here; c is empty afterwards.
    record.AdoptContent(std::move(c), kvlink::kDataSnapshot);
}

// TRUE makes the stream free its memory block on its last release, so dropping the com_ptr is all
// the cleanup needed.
kvcom::com_ptr<IStream> NewStream() {
    kvcom::com_ptr<IStream> s;
    ::CreateStreamOnHGlobal(nullptr, TRUE, s.put());
    return s;
}

// A write leaves the stream position at the end, where a read would find no bytes. A stream just
// filled has to come through here before it is read.
void Rewind(IStream* s) {
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
}

// Passes every call on and notes the size of each read and write.
class ChunkLog : public kvcom::ComObject<ChunkLog, IStream> {
public:
    // Must be set before the first call, as every method forwards to it without a check.
    kvcom::com_ptr<IStream> inner;
    // Holds the sizes asked for, in call order, reads and writes alike. Seek, CopyTo and the other
    // calls leave no entry, so a replay of this list is one straight run through the bytes.
    std::vector<ULONG> chunks;
    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* got) override {
        chunks.push_back(cb);
        return inner->Read(pv, cb, got);
    }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* done) override {
        chunks.push_back(cb);
        return inner->Write(pv, cb, done);
    }
    STDMETHODIMP Seek(LARGE_INTEGER m, DWORD o, ULARGE_INTEGER* p) override {
        return inner->Seek(m, o, p);
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER n) override { return inner->SetSize(n); }
    STDMETHODIMP CopyTo(IStream* s, ULARGE_INTEGER n, ULARGE_INTEGER* r,
                        ULARGE_INTEGER* w) override {
        return inner->CopyTo(s, n, r, w);
    }
    STDMETHODIMP Commit(DWORD f) override { return inner->Commit(f); }
    STDMETHODIMP Revert() override { return inner->Revert(); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD c) override {
        return inner->LockRegion(a, b, c);
    }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER a, ULARGE_INTEGER b, DWORD c) override {
        return inner->UnlockRegion(a, b, c);
    }
    STDMETHODIMP Stat(STATSTG* s, DWORD f) override { return inner->Stat(s, f); }
    // The clone comes from the inner stream, so calls on it are not logged.
    STDMETHODIMP Clone(IStream** s) override { return inner->Clone(s); }
};

} // namespace

int main() {
    if (FAILED(::OleInitialize(nullptr)))
        return 1;
    // Stays 1 unless both timings succeed; 0 then means both ratios met the goal and 2 that at
    // least one missed it.
    int rc = 1;
    {
        // The enclosing block makes the streams and records go away before OleUninitialize runs
        // below it.
        QuietOwner owner;
        kvlink::CDataRecord record(owner);
        Fill(record);

        // The chunk sizes and bytes of one save and one load, untimed.
        kvcom::com_ptr<ChunkLog> log;
        ChunkLog::Create(log);
        log->inner = NewStream();
        if (FAILED(record.Save(log.get()))) {
            std::printf("the save failed\n");
            return 1;
        }
        // A copy, because the same log is cleared and reused for the load.
        const std::vector<ULONG> writes = log->chunks;
        STATSTG stat{};
        // STATFLAG_NONAME leaves the name out, so there is no string to free afterwards.
        log->inner->Stat(&stat, STATFLAG_NONAME);
        std::vector<unsigned char> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
        ULONG got = 0;
        // The save left the position at the end. The bytes are fetched through inner, not through
        // log, and the second rewind puts the load at the start again.
        Rewind(log->inner.get());
        log->inner->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
        Rewind(log->inner.get());
        // Drops the write sizes so that the list ends up with the load's reads alone.
        log->chunks.clear();
        kvlink::CDataRecord probe(owner);
        // Compared with S_OK instead of tested with SUCCEEDED, so another success code such as
        // S_FALSE also counts as failure.
        if (probe.Load(log.get()) != S_OK) {
            std::printf("the load failed\n");
            return 1;
        }
        const std::vector<ULONG> reads = log->chunks;

        std::vector<kvcom::com_ptr<IStream>> saveTo, plainTo, loadFrom, plainFrom;
        std::vector<std::unique_ptr<kvlink::CDataRecord>> loaded;
        for (int i = 0; i < kBlocks; ++i) {
            saveTo.push_back(NewStream());
            plainTo.push_back(NewStream());
            // Both load lists get the same saved bytes and are rewound, so the record and the
            // plain reads start from equal streams.
            for (auto* list : {&loadFrom, &plainFrom}) {
                list->push_back(NewStream());
                ULONG done = 0;
                list->back()->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &done);
                Rewind(list->back().get());
            }
            loaded.push_back(std::make_unique<kvlink::CDataRecord>(owner));
        }
        // Plain reads land here at a running offset, which stays inside as long as the logged read
        // sizes add up to no more than the stream's size.
        std::vector<unsigned char> sink(bytes.size());
        // Next unused entry of each list. The lambdas hold these by reference and advance them on
        // each call, so none may be called more than kBlocks times.
        int save = 0, plainSave = 0, load = 0, plainLoad = 0;
        auto doSave = [&] { return SUCCEEDED(record.Save(saveTo[save++].get())); };
        // Cuts the saved bytes at the logged sizes: writes of 4, 2 and 8 bytes would start at
        // offsets 0, 4 and 6.
        auto doPlainSave = [&] {
            IStream* s = plainTo[plainSave++].get();
            size_t at = 0;
            for (ULONG n : writes) {
                ULONG done = 0;
                if (FAILED(s->Write(bytes.data() + at, n, &done)))
                    return false;
                at += n;
            }
            return true;
        };
        auto doLoad = [&] {
            // Taken once, since the record and its stream must share the same index.
            const int i = load++;
            return loaded[i]->Load(loadFrom[i].get()) == S_OK;
        };
        auto doPlainLoad = [&] {
            IStream* s = plainFrom[plainLoad++].get();
            size_t at = 0;
            for (ULONG n : reads) {
                ULONG done = 0;
                if (FAILED(s->Read(sink.data() + at, n, &done)))
                    return false;
                at += n;
            }
            return true;
        };
        // The plain run goes first in both calls; the ratios below rely on firstSeconds being the
        // plain time.
        const auto saves = kvbench::TimeAlternately(kBlocks, doPlainSave, doSave);
        const auto loads = kvbench::TimeAlternately(kBlocks, doPlainLoad, doLoad);
        if (saves && loads) {
            // Both times are totals over the same number of blocks, so the count cancels out: 30
            // ms plain against 45 ms gives 1.5.
            const double saveRatio = saves->secondSeconds / saves->firstSeconds;
            const double loadRatio = loads->secondSeconds / loads->firstSeconds;
            std::printf("%zu bytes in %zu writes and %zu reads, %ld x %ld\n", bytes.size(),
                        writes.size(), reads.size(), kSamples, kParameters);
            // Total seconds become milliseconds per block: 0.030 s over 3 blocks prints as 10.0.
            std::printf("plain writes %.1f ms, save %.1f ms, ratio %.2f (goal <= 2)\n",
                        saves->firstSeconds / kBlocks * 1e3, saves->secondSeconds / kBlocks * 1e3,
                        saveRatio);
            std::printf("plain reads %.1f ms, load %.1f ms, ratio %.2f (goal <= 2)\n",
                        loads->firstSeconds / kBlocks * 1e3, loads->secondSeconds / kBlocks * 1e3,
                        loadRatio);
            // The comparisons and the && bind before the ?:, and a ratio of exactly 2.0 still
            // passes.
            rc = saveRatio <= 2.0 && loadRatio <= 2.0 ? 0 : 2;
        } else {
            std::printf("a save or load failed\n");
        }
    }
    ::OleUninitialize();
    return rc;
}
