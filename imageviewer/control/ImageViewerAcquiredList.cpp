// The acquired-image list of camera mode: every image an acquisition
// delivers is kept as a whole record of the control in the store; showing
// one means fresh kits and a load of its record, and edits go back into
// its stream before another is shown.
#include "ImageViewerCtrl.h"

#include "AcquiredImageBar.h"
#include "WaitCursor.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/UniqueHandle.h"

#include <cstdio>

namespace kvviewer {

// The writer that both adding and replacing hand to the store. If SaveState fails, the dirty flag
// is left alone.
HRESULT CImageViewerCtrl::SaveRecordInto(IStream* stream) {
    HRESULT hr = SaveState(stream);
    if (SUCCEEDED(hr))
        SetDirty(false);
    return hr;
}

void CImageViewerCtrl::ShowImageWindow() {
    if (m_viewer)
        (*m_viewer)->put_Visible(1);
}

LRESULT CImageViewerCtrl::OnImageAcquired() {
    WaitCursor wait;
    // Success here also guarantees m_viewer, which is used unchecked below.
    if (FAILED(RecreateImageComponents()) || !m_acquisition)
        return 0;
    kvcom::unique_hglobal dib;
    if (FAILED((*m_acquisition)->GetAcquiredDIB(dib.put())) || !dib)
        return 0;
    if (FAILED((*m_viewer)->SetDIB(dib.get())))
        return 0;
    m_annotate = 1;
    ResetAnnotationDefaults();
    // The record is taken from the control's own state and not from the DIB, so the picture must
    // be in the viewer before this call.
    const HRESULT hr = m_acquired.Add([this](IStream* stream) { return SaveRecordInto(stream); });
    if (FAILED(hr))
        return 0;
    // Add appends, so the newest image is the last one. Indexes count from 0 and the status from
    // 1: the third image has index 2 and shows as 3/3.
    m_acquiredIndex = static_cast<long>(m_acquired.Count()) - 1;
    ApplyZoom(1.0f);
    ShowAcquiredImageStatus(m_acquiredIndex + 1);
    if (m_annotation)
        (*m_annotation)->SetCurrentTool(kvkits::kToolNone);
    ShowImageWindow();
    return 0;
}

void CImageViewerCtrl::ShowAcquiredImage(int how, long step, bool saveFirst) {
    WaitCursor wait;
    // Saving has to come before the kits are recreated, since that clears the marks and the
    // picture.
    if (saveFirst)
        SaveCurrentAcquiredImage();
    long index = m_acquiredIndex;
    switch (how) {
    case kFirst:
        index = 0;
        break;
    case kBack:
        // With index 4 and a step of 3 this gives 1. The range is checked only once, further down,
        // for all the cases.
        index = m_acquiredIndex - step;
        break;
    case kForward:
        index = m_acquiredIndex + step;
        break;
    case kLast:
        index = GetAcquiredImageCount() - 1;
        break;
    // An unknown value keeps the current index and so loads the same image again.
    default:
        break;
    }
    if (FAILED(RecreateImageComponents()))
        return;
    if (index >= 0 && index < GetAcquiredImageCount()) {
        kvcom::com_ptr<IStream> stream;
        HRESULT hr = m_acquired.Open(static_cast<std::size_t>(index), stream);
        if (SUCCEEDED(hr)) {
            // While the flag is down, marks that the kit reports during the load pass through
            // MarkDrawn without MarkChanged. It is raised again whether or not the load worked.
            m_recordPresent = false;
            hr = LoadState(stream.get());
            m_recordPresent = true;
        }
        if (FAILED(hr)) {
            (*m_viewer)->SetDIB(nullptr);
            return;
        }
        // A record just loaded counts as unedited, so SaveCurrentAcquiredImage skips it until
        // something changes. The index moves only now, after the load has succeeded.
        SetDirty(false);
        m_acquiredIndex = index;
    }
    UpdateAcquiredImageBar();
    ShowImageWindow();
}

// Only edits are written back, and into a new stream that replaces the old
// one once complete, so a failing save keeps the image as it was.
void CImageViewerCtrl::SaveCurrentAcquiredImage() {
    // IsDirty follows the COM persistence convention: S_OK means changed and S_FALSE unchanged.
    if (m_acquiredIndex < 0 || m_acquiredIndex >= GetAcquiredImageCount() || IsDirty() != S_OK)
        return;
    if (SUCCEEDED(m_acquired.Replace(static_cast<std::size_t>(m_acquiredIndex),
                                     [this](IStream* stream) { return SaveRecordInto(stream); })))
        SetDirty(false);
}

// Shows a neighbour while the doomed entry is still in the list, then removes that entry and looks
// up the shown one again. Both are tracked by name, because a removal shifts the positions.
// Deleting index 1 of "1", "2", "3" shows index 2, and after the removal "3" is found at index 1.
void CImageViewerCtrl::DeleteAcquiredImage() {
    if (m_acquiredIndex < 0 || m_acquiredIndex >= GetAcquiredImageCount())
        return;
    WaitCursor wait;
    const long deleted = m_acquiredIndex;
    const std::wstring deletedName = m_acquired.NameAt(static_cast<std::size_t>(deleted));
    if (FAILED(RecreateImageComponents()))
        return;
    if (GetAcquiredImageCount() == 1) {
        (*m_viewer)->SetDIB(nullptr);
        m_acquiredIndex = -1;
    } else if (deleted + 1 < GetAcquiredImageCount()) {
        // The next image is preferred; only the last one falls back to its predecessor. Nothing is
        // saved first, since the current record is about to be deleted.
        ShowAcquiredImage(kForward, 1, false);
    } else {
        ShowAcquiredImage(kBack, 1, false);
    }
    const std::wstring currentName =
        m_acquiredIndex >= 0 ? m_acquired.NameAt(static_cast<std::size_t>(m_acquiredIndex))
                             : std::wstring();
    for (std::size_t i = 0; i < m_acquired.Count(); ++i)
        if (m_acquired.NameAt(i) == deletedName) {
            m_acquired.Remove(i);
            break;
        }
    // Stays -1 when the list is now empty. The same happens when the neighbour did not load: the
    // current name is then the deleted one and is no longer found.
    m_acquiredIndex = -1;
    for (std::size_t i = 0; i < m_acquired.Count() && !currentName.empty(); ++i)
        if (m_acquired.NameAt(i) == currentName)
            m_acquiredIndex = static_cast<long>(i);
    UpdateAcquiredImageBar();
    ShowImageWindow();
}

void CImageViewerCtrl::DeleteAllAcquiredImages() {
    m_acquired.RemoveAll();
    if (FAILED(RecreateImageComponents()))
        return;
    (*m_viewer)->SetDIB(nullptr);
    if (m_annotation)
        (*m_annotation)->SetCurrentTool(kvkits::kToolNone);
    m_acquiredIndex = -1;
    UpdateAcquiredImageBar();
}

long CImageViewerCtrl::GetAcquiredImageIndex() const {
    return m_acquiredIndex;
}

long CImageViewerCtrl::GetAcquiredImageCount() const {
    return static_cast<long>(m_acquired.Count());
}

void CImageViewerCtrl::UpdateAcquiredImageBar() {
    if (!m_bar)
        return;
    ShowAcquiredImageStatus(m_acquiredIndex + 1);
    const long count = GetAcquiredImageCount();
    // A single image is both first and last, so the count is tested before the positions. Index 0
    // of 1 gives kSingle, index 0 of 3 kAtFirst, index 1 kBetween and index 2 kAtLast.
    if (count > 0 && m_acquiredIndex >= 0) {
        const int state = count == 1                     ? CAcquiredImageBar::kSingle
                          : m_acquiredIndex == 0         ? CAcquiredImageBar::kAtFirst
                          : m_acquiredIndex == count - 1 ? CAcquiredImageBar::kAtLast
                                                         : CAcquiredImageBar::kBetween;
        m_bar->SetState(state);
        return;
    }
    m_bar->SetState(CAcquiredImageBar::kEmpty);
    // Without a current image there is nothing to draw on, so annotating is switched off along
    // with the image tools.
    EnableImageTools(false);
    m_annotate = 0;
    UpdateAnnotationTools();
}

// The position is the caller's, counted from 1, and need not be that of the image on show. An
// empty list reads 0/0.
void CImageViewerCtrl::ShowAcquiredImageStatus(long position) {
    if (!m_bar)
        return;
    std::wstring label;
    kvcom::loadString(IDS_ACQUIRED_IMAGE, label);
    wchar_t text[160];
    std::swprintf(text, 160, L" %ls %ld/%ld", label.c_str(), position, GetAcquiredImageCount());
    m_bar->SetLeftText(text);
}

// Each shown image starts from fresh kits.
HRESULT CImageViewerCtrl::RecreateImageComponents() {
    if (!m_hWnd)
        return E_FAIL;
    if (m_viewer) {
        (*m_viewer)->put_Visible(0);
        kvcom::unique_bstr empty(L"");
        (*m_viewer)->put_FileName(empty.get());
    }
    if (m_annotation) {
        (*m_annotation)->ClearAll();
        (*m_annotation)->AttachToWindow(nullptr);
        if (m_layer > 0)
            (*m_annotation)->DeleteLayer(m_layer);
    }
    // No layer until the kit reports one through OnAnnotationLayerChanged; meanwhile
    // EndAnnotationEdit does nothing.
    m_layer = 0;
    m_annotation.reset();
    m_viewer.reset();
    m_imageWindow = nullptr;
    // The outcome is read from the member: a null m_viewer means that the kit could not be
    // created. The annotation kit below is handled the same way.
    CreateImagingKit(false);
    if (!m_viewer)
        return E_FAIL;
    CreateAnnotationKit(false);
    if (!m_annotation)
        return E_FAIL;
    LayoutNow();
    PassImageSize();
    ApplyZoom(1.0f);
    ResetAnnotationDefaults();
    return S_OK;
}

void CImageViewerCtrl::ResetAnnotationDefaults() {
    ApplyAnnotationDefaults();
}

} // namespace kvviewer
