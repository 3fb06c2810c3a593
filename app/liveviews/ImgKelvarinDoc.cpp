#include "ImgKelvarinDoc.h"

#include "../MainFrame.h"
#include "resource.h"

#include "documents/CustomFileSaveDlg.h"
#include "pages/ImagingKitSession.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include "kvcom/Bstr.h"
#include "kvcom/UniqueHandle.h"

namespace {

constexpr DWORD kMaxImageFile = 256u << 20;

bool ReadWholeFile(LPCTSTR path, std::vector<BYTE>& bytes) {
    kvcom::unique_handle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxImageFile)
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return bytes.empty() || (::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                        &read, nullptr) &&
                             read == bytes.size());
}

// The system's picture loader over the file's bytes (BMP, JPEG, GIF, icons).
IPicture* LoadPicture(const std::vector<BYTE>& bytes) {
    if (bytes.empty())
        return nullptr;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory)
        return nullptr;
    if (void* data = ::GlobalLock(memory)) {
        memcpy(data, bytes.data(), bytes.size());
        ::GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        ::GlobalFree(memory);
        return nullptr;
    }
    IPicture* picture = nullptr;
    if (FAILED(::OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(&picture))))
        picture = nullptr;
    stream->Release();
    return picture;
}

// The kit's picture from memory, re-encoded by the path's extension.
bool SaveThroughImagingKit(const std::vector<BYTE>& file, LPCTSTR path) {
    CImagingKitSession session;
    if (file.empty() || FAILED(session.Open()))
        return false;
    kvkits::IImagingKit* kit = session.Kit();
    long code = 0;
    if (FAILED(kit->LoadFromMemory(file.data(), static_cast<long>(file.size()))) ||
        FAILED(kit->get_ImagError(&code)) || code != 0)
        return false;
    kvcom::unique_bstr name(static_cast<const wchar_t*>(CStringW(path)));
    if (FAILED(kit->put_SaveMultiPage(0)) || FAILED(kit->put_SaveFileName(name.get())) ||
        FAILED(kit->SaveImage()) || FAILED(kit->get_ImagError(&code)))
        return false;
    return code == 0;
}

} // namespace

int CImgKelvarinDoc::ImageKindOf(const CString& path) {
    static const struct {
        const char* ext;
        int kind;
    } kinds[] = {{"bmp", Bmp}, {"jpg", Jpg}, {"pcx", Pcx}, {"png", Png},
                 {"tga", Tga}, {"tif", Tif}, {"wpg", Wpg}};
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('\\');
    if (dot < 0 || dot < slash)
        return None;
    const CString ext = path.Mid(dot + 1);
    for (const auto& k : kinds)
        if (ext.CompareNoCase(k.ext) == 0)
            return k.kind;
    return None;
}

CImgKelvarinDoc::~CImgKelvarinDoc() {
    if (m_picture)
        m_picture->Release();
}

BOOL CImgKelvarinDoc::OnNewDocument() {
    m_bNewDocument = TRUE;
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_strCreationTitle = GetTitle();
    return TRUE;
}

BOOL CImgKelvarinDoc::OnOpenDocument(LPCTSTR path) {
    // A file that cannot be read opens nothing; the caller tells the user.
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes))
        return FALSE;
    if (m_picture) {
        m_picture->Release();
        m_picture = nullptr;
    }
    // A file that is no picture opens empty; the view tells the user.
    m_picture = LoadPicture(bytes);
    m_file = std::move(bytes);
    m_nImageKind = ImageKindOf(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CImgKelvarinDoc::OnSaveDocument(LPCTSTR path) {
    if (!SaveThroughImagingKit(m_file, path)) {
        AfxMessageBox("Unable to save the document", MB_OK);
        return FALSE; // the document stays modified
    }
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (main->m_wndDocumentBar.m_hWnd)
            main->m_wndDocumentBar.SetCurrentDocumentTitle(path);
    m_bNewDocument = FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CImgKelvarinDoc::OnCloseDocument() {
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        main->ForgetImageFrame(this);
    CDocument::OnCloseDocument();
}

HBITMAP CImgKelvarinDoc::MakeBitmap() const {
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    if (!m_picture || FAILED(m_picture->get_Width(&w)) || FAILED(m_picture->get_Height(&h)))
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return nullptr;
    const int cx = ::MulDiv(w, ::GetDeviceCaps(screen, LOGPIXELSX), 2540);
    const int cy = ::MulDiv(h, ::GetDeviceCaps(screen, LOGPIXELSY), 2540);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = cx > 0 && cy > 0 ? ::CreateCompatibleBitmap(screen, cx, cy) : nullptr;
    ::ReleaseDC(nullptr, screen);
    if (!memory || !bitmap) {
        if (memory)
            ::DeleteDC(memory);
        if (bitmap)
            ::DeleteObject(bitmap);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const bool drawn = SUCCEEDED(m_picture->Render(memory, 0, 0, cx, cy, 0, h, w, -h, nullptr));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    if (!drawn) {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

BOOL CImgKelvarinDoc::AskSaveName(CString& name, BOOL replace) {
    CCustomFileSaveDlg dialog(FALSE, nullptr, name,
                              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST |
                                  OFN_NOCHANGEDIR);
    CString title;
    title.LoadString(replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY);
    dialog.m_ofn.lpstrTitle = title;
    CString folder;
    GetAppSettings()->GetSaveDirectory(folder);
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    name = dialog.GetPathName();
    return TRUE;
}

BOOL CImgKelvarinDoc::DoSave(LPCTSTR path, BOOL replace) {
    CString name = path ? CString(path) : CString();
    const bool asked = name.IsEmpty();
    if (asked) {
        name = GetPathName();
        if (replace && name.IsEmpty()) {
            name =
                m_bNewDocument && !m_strCreationTitle.IsEmpty() ? m_strCreationTitle : GetTitle();
            const int bad = name.FindOneOf("#%;/\\");
            if (bad >= 0)
                name = name.Left(bad);
            CString ext;
            if (CDocTemplate* tmpl = GetDocTemplate())
                tmpl->GetDocString(ext, CDocTemplate::filterExt);
            name += ext;
        }
        if (!AskSaveName(name, replace))
            return FALSE;
    }
    const bool existed = FileExists(name);
    {
        CWaitCursor wait;
        if (OnSaveDocument(name)) {
            if (replace)
                SetPathName(name, TRUE);
            return TRUE;
        }
    }
    // Only a file this save made goes away; a file the user chose to replace
    // stays as it was.
    if (asked && !existed && FileExists(name))
        ::DeleteFileA(name);
    return FALSE;
}
