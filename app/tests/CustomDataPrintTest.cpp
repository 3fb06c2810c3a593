// A live-data record shown in its custom data view by the real live-data
// control on the diagnostics tab, printed onto a metafile printer as the
// main view asks the page: the page read back holds the view's one composed
// picture with each slot's digital panel framed at its place.
#include "DiagnosticsPageFixture.h"

#include "liveviews/RecordItemThread.h"

#include "kvcom/Bstr.h"
#include "kvtesting/EmfReader.h"
#include "kvui/CMetaFilePrinterDC.h"
#include "kvui/CPrintInfo.h"

#include "KvLinkController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvtest::PumpUntil;

class CustomDataPrint : public kvtest::DiagnosticsPageFixture {
protected:
    // A snapshot of two parameters saved by the real control in its custom
    // data view with two digital meter slots; the id in the document.
    int AddCustomDataRecord() {
        kvcom::com_ptr<IPersistStreamInit> persist;
        EXPECT_EQ(S_OK, persist.create_instance(L"KvLinkController.KelvarinLinkController"));
        kvcom::com_ptr<IStream> stream;
        EXPECT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
        if (!persist)
            return -1;
        EXPECT_EQ(S_OK, persist->InitNew());
        kvcom::com_ptr<IDataSet> set = persist.query<IDataSet>();
        kvcom::com_ptr<IDiagnosticInfo> info = persist.query<IDiagnosticInfo>();
        EXPECT_TRUE(set && info);
        if (!set || !info)
            return -1;
        EXPECT_EQ(S_OK, info->SetRecordDataType(0));
        EXPECT_EQ(S_OK, set->Initialize());
        const wchar_t* labels[] = {L"Engine Speed", L"Coolant"};
        for (UINT i = 0; i < 2; ++i)
            EXPECT_EQ(S_OK,
                      set->AddParameterInfo(FORMAT_TYPE_DECIMAL, PARAM_TYPE_NUMERIC, i, 0, 1000,
                                            kvcom::Bstr(labels[i]).get(), kvcom::Bstr(L"ON").get(),
                                            kvcom::Bstr(L"OFF").get()));
        ULONG n = 0;
        EXPECT_EQ(S_OK, set->AddSnapshotSample(0, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &n));
        for (float v : {1500.0f, 90.0f})
            EXPECT_EQ(S_OK, set->AddSampleValue(n, 1, v, kvcom::Bstr(L"").get()));
        for (UINT i = 0; i < 2; ++i)
            EXPECT_EQ(S_OK, set->AddCustomViewParameter(E_VIEW_TYPE_DIGITAL_METER, i));
        EXPECT_EQ(S_OK, set->SetCurrentView(E_VIEW_TYPE_CUSTOM_DATA));
        EXPECT_EQ(S_OK, set->Complete());
        EXPECT_EQ(S_OK, persist->Save(stream.get(), TRUE));
        LARGE_INTEGER zero{};
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        CRecordItemInfo header;
        header.ProgID = "KvLinkController.KelvarinLinkController";
        header.RecordType = "Live Data";
        header.EquipmentMfg = "Test";
        header.TechnicianName = "Tech";
        header.Description = "custom";
        header.Timestamp = COleDateTime(45000.25);
        header.RecordDataType = 0;
        header.State = kRecordNew;
        const int id = m_document.AddRecordItem(header, stream);
        m_document.SetModifiedFlag(FALSE);
        return id;
    }
    bool WaitOpen(int recordId) {
        return PumpUntil([&] {
            CDiagnosticsRecordRow* row = List().GetRecordThreads()->FindRow(recordId);
            CRecordThreadGroup* group = List().GetRecordThreads()->GetThreadGroup(1);
            return !List().IsBusy() && row && row->GetThread() &&
                   row->GetThread()->GetState() == kRecordThreadReady && group &&
                   group->Contains(recordId);
        });
    }
};

TEST_F(CustomDataPrint, ThePrintedPageHoldsEverySlotAtItsPlace) {
    const int id = AddCustomDataRecord();
    ASSERT_GE(id, 0);
    MakePage();
    Click(1, 3);
    ASSERT_TRUE(WaitOpen(id)) << "the record's control never got ready";

    CMetaFilePrinterDC printer;
    DOCINFOA doc{sizeof doc, "records"};
    ASSERT_GT(printer.StartDoc(&doc), 0);
    CPrintInfo info;
    m_page->PreparePrinting(&info);
    for (BOOL more = TRUE; more && info.m_nCurPage <= 5; ++info.m_nCurPage) {
        printer.StartPage();
        printer.SetMapMode(MM_TWIPS);
        more = m_page->PrintRecords(&printer, &info, CRect(720, -720, 11000, -15000), TRUE);
        printer.EndPage();
    }
    m_page->EndPrinting();
    printer.EndDoc();
    ASSERT_FALSE(printer.Pages().empty());

    // The view's one picture, composed of the slots: two digital panels
    // stacked (template 2A), each framed two pixels thick 10 in from its
    // place's corner.
    std::vector<kvtest::DrawnPicture> pictures;
    for (HENHMETAFILE page : printer.Pages())
        for (kvtest::DrawnPicture& p : kvtest::ReadMetafile(page).pictures)
            if (!p.pixels.empty())
                pictures.push_back(std::move(p));
    ASSERT_EQ(pictures.size(), 1u);
    const kvtest::DrawnPicture& composed = pictures[0];
    ASSERT_GT(composed.sourceWidth, 100);
    ASSERT_GT(composed.sourceHeight, 100);
    const long half = composed.sourceHeight / 2;
    for (long top : {0L, half}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(composed.At(10, top + 10), RGB(0, 0, 0));
        EXPECT_EQ(composed.At(11, top + 11), RGB(0, 0, 0));
        EXPECT_NE(composed.At(12, top + 12), RGB(0, 0, 0));
    }
}

} // namespace
