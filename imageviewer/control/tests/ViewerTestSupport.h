// What the image viewer's tests share: the real DLL's class object
// registered in the calling apartment (the prefix's registry still names the
// contract double for this class id), fixture pictures on disk, the
// viewer hosted by ProgID, and readers of what its record stream holds.
#pragma once

#include "ImageViewerIds.h"
#include "KvImageViewer.h"

#include "kvcom/ComPtr.h"
#include "kvimagerecord/ImageRecordStream.h"
#include "kvtesting/ComTestSupport.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace viewertest {

using kvtest::Hr;

constexpr char kProgIdA[] = "KvImageViewer.ImageViewerCtrl";
constexpr HRESULT kLoadFailed = static_cast<HRESULT>(0x80040400);
constexpr HRESULT kInvalidVersion = static_cast<HRESULT>(0x80040401);

std::wstring DllPath();
HMODULE Dll();

// Registers the DLL's class object in this apartment for as long as it lives.
class RealClassObject {
public:
    RealClassObject();
    ~RealClassObject();
    RealClassObject(const RealClassObject&) = delete;
    RealClassObject& operator=(const RealClassObject&) = delete;
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr = E_FAIL;
    kvcom::com_ptr<IClassFactory> m_factory;
    DWORD m_cookie = 0;
};

// A 24-bit BMP file image: a grey field with a blue square at its centre.
std::vector<std::uint8_t> FixtureBmp(int width, int height);
// Writes bytes to a file of the temporary folder; the full path.
std::wstring WriteTempFile(const wchar_t* name, const std::vector<std::uint8_t>& bytes);

// An HGLOBAL stream holding bytes, positioned at its start.
kvcom::com_ptr<IStream> StreamOf(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> BytesOf(IStream* stream);

// What a layer file (the annotation kit's, carried in the record) holds.
struct LayerMark {
    int tool = 0, flags = 0;
    RECT rect{};
    COLORREF pen = 0, fill = 0;
    int lineWidth = 0;
    std::wstring fontName;
    long fontSize = 0; // 1/100 point
    int weight = 0;
};
bool ReadLayerMarks(const std::vector<std::uint8_t>& file, std::vector<LayerMark>& marks);

// The error information of the last refusal.
std::wstring LastErrorText();

// Synthetic input at client coordinates of a window.
void MouseTo(HWND window, int x, int y, DWORD flags = 0);
void Drag(HWND window, POINT from, POINT to);
void Click(HWND window, int x, int y, bool right = false);
void Key(WORD virtualKey);

// The control's children: its toolbar (the child holding button 105), a
// button of it, the imaging kit's window (the child right of the toolbar).
HWND ToolbarOf(HWND control);
HWND ButtonOf(HWND control, UINT id);
HWND ImageWindowOf(HWND control);

} // namespace viewertest
