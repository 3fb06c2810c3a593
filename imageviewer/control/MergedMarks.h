// The picture with its marks burnt in while the guard lives: for an image
// file, the host's bitmap export and printed pages. The shown picture gets
// its own pixels, zoom and save type back afterwards, so its marks stay
// marks the user can still edit.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvkits/AnnotationKit.h"
#include "kvkits/ImagingKit.h"

namespace kvviewer {

class MergedMarks {
public:
    MergedMarks(kvkits::IImagingKit* image, kvkits::IAnnotationKit* notes, float zoom)
        : m_image(image), m_zoom(zoom) {
        m_image->get_SaveFileType(&m_saveType);
        if (!notes || FAILED(m_image->CopyDIB(m_before.put())))
            return;
        m_merged = SUCCEEDED(notes->MergeIntoImage(24));
    }
    ~MergedMarks() {
        if (m_merged && m_before) {
            m_image->SetDIB(m_before.get());
            m_image->put_ZoomFactor(m_zoom);
        }
        m_image->put_SaveFileType(m_saveType);
    }
    MergedMarks(const MergedMarks&) = delete;
    MergedMarks& operator=(const MergedMarks&) = delete;

private:
    kvkits::IImagingKit* m_image;
    float m_zoom;
    long m_saveType = 0;
    kvcom::unique_hglobal m_before;
    bool m_merged = false;
};

} // namespace kvviewer
