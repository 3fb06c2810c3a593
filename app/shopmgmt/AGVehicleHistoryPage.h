// The Ashgrove vehicle history tab: the earlier visits of the RO's vehicle
// as alternating bands, each visit's lines beside it, expanded and
// collapsed by the plus/minus picture of the visit.
#pragma once

#include "AGVehicleHistoryModel.h"
#include "VehicleHistoryPage.h"

#include "kvui/CImageList.h"

#include <memory>
#include <utility>
#include <vector>

class CAGVehicleHistoryPage : public CVehicleHistoryPage {
public:
    explicit CAGVehicleHistoryPage(IVehicleHistoryOwner* owner = nullptr);
    ~CAGVehicleHistoryPage() override;

    void Reload(BOOL keepExpansion) override;
    void InitColumns() override;
    int DrawContent(CDC* dc) override;
    void OnClick(UINT flags, int x, int y) override;

    CVehicleHistoryModel& GetModel() { return *m_model; }
    // The plus/minus pictures of the last painting, in client coordinates.
    const std::vector<std::pair<CVehicleHistoryVisit*, CRect>>& GetHotSpots() const {
        return m_hotSpots;
    }
    int GetLineHeight() const { return m_lineHeight; }

    // Pictures of bitmap 350: the plus and minus signs, then the line kinds'.
    static constexpr int kPlusImage = 0;
    static constexpr int kMinusImage = 1;
    static int PictureOf(long type);

protected:
    // The same page over another partner's model.
    CAGVehicleHistoryPage(IVehicleHistoryOwner* owner, std::unique_ptr<CVehicleHistoryModel> model);

    // The text of a labor line in the item column; the row's bottom.
    virtual int DrawLaborText(CDC* dc, const CVehicleHistoryVisit& visit,
                              const CVehicleHistoryEntry& entry, int top);
    // One cell of a row (spanToLast: on to the last column's right); the
    // bottom of the text as drawn.
    int DrawCell(CDC* dc, int column, int top, const CString& text, UINT format,
                 BOOL spanToLast = FALSE);
    // The item column's index.
    static int ItemColumn();

private:
    int DrawVisit(CDC* dc, CVehicleHistoryVisit& visit, int top);
    void DrawImage(CDC* dc, int column, int top, int height, int image, CRect* drawn);

    CFont m_font;
    CBrush m_firstBand;
    CBrush m_secondBand;
    CImageList m_images;
    std::unique_ptr<CVehicleHistoryModel> m_model;
    int m_lineHeight = 0;
    std::vector<std::pair<CVehicleHistoryVisit*, CRect>> m_hotSpots;
    CString m_emptyText;
    int m_scrollX = 0;
    int m_scrollY = 0;
};
