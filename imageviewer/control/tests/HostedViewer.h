// The viewer hosted by ProgID in our "KvAxWin" host, its class object the
// real DLL's, with the helpers its window tests share.
#pragma once

#include "ViewerTestSupport.h"

#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <memory>

namespace viewertest {

// Gives each window test a hosted control and reduces its file, stream and window calls to short
// helpers. m_real holds the class object from BeforeHosting until AfterRelease. Load and Save each
// ask the control for IPersistStreamInit and move the record through a memory stream. Saved and
// SavedMarks go through Save, and a save clears the control's changed state, so a test that cares
// about IsDirty has to ask before it reads a record back.
class HostedViewer : public kvtest::HostedControl<IImageViewerCtrl2> {
protected:
    HostedViewer() : HostedControl(kProgIdA, DIID__IImageViewerCtrlEvents) {}
    void BeforeHosting() override {
        m_real = std::make_unique<RealClassObject>();
        ASSERT_EQ(Hr{S_OK}, Hr{m_real->Result()});
    }
    void AfterRelease() override { m_real.reset(); }

    HRESULT LoadPicture(int width, int height, const wchar_t* name = L"viewer-fixture.bmp") {
        const std::wstring path = WriteTempFile(name, FixtureBmp(width, height));
        kvcom::unique_bstr file(path.c_str());
        return control->LoadImageFile(file.get());
    }
    HRESULT Load(const std::vector<std::uint8_t>& bytes) {
        kvcom::com_ptr<IPersistStreamInit> persist;
        HRESULT hr = control.query(persist);
        if (FAILED(hr))
            return hr;
        kvcom::com_ptr<IStream> stream = StreamOf(bytes);
        return persist->Load(stream.get());
    }
    HRESULT Save(std::vector<std::uint8_t>& bytes) {
        kvcom::com_ptr<IPersistStreamInit> persist;
        HRESULT hr = control.query(persist);
        if (FAILED(hr))
            return hr;
        kvcom::com_ptr<IStream> stream = StreamOf({});
        // FALSE asks the control to keep its changed state. The bytes are copied out even after a
        // failed save, so the caller looks at the result first.
        hr = persist->Save(stream.get(), FALSE);
        bytes = BytesOf(stream.get());
        return hr;
    }
    HRESULT IsDirty() {
        kvcom::com_ptr<IPersistStreamInit> persist;
        HRESULT hr = control.query(persist);
        return FAILED(hr) ? hr : persist->IsDirty();
    }
    std::wstring ZoomText() {
        wchar_t text[128] = {};
        ::GetWindowTextW(::GetDlgItem(ControlWindow(), IDC_ZOOM_TEXT), text, 128);
        return text;
    }
    // The saved record, read back through the codec.
    kvimagerecord::ImageRecord Saved() {
        std::vector<std::uint8_t> bytes;
        kvimagerecord::ImageRecord record;
        // Any result but S_OK gives back a default record, with no error for the test to see.
        if (Save(bytes) == S_OK)
            kvimagerecord::readRecord(bytes, record);
        return record;
    }
    std::vector<LayerMark> SavedMarks() {
        std::vector<LayerMark> marks;
        ReadLayerMarks(Saved().annotations, marks);
        return marks;
    }

private:
    std::unique_ptr<RealClassObject> m_real;
};

} // namespace viewertest
