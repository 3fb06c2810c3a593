// What the partners' "Parts And Labor" tabs share: a report list of the
// RO's lines in nine columns on the empty page of template 340, filled from
// the partner line by line, with the column widths kept in the settings
// (the parts-and-labor key under the partner's prefix). Each partner says
// where the lines come from and which rows a line shows.
#pragma once

#include "PartsLaborLine.h"
#include "RepairInfoPage.h"

#include "liveviews/PartsListCtrl.h"

#include "kvui/CImageList.h"
#include "kvui/CList.h"

#include <memory>
#include <vector>

class CKelvarinSettings;

// The document whose repair order the page shows.
class IPartsLaborOwner {
public:
    // The partner's RO handle as decimal text, read at each fill.
    virtual CString GetROIdText() const = 0;

protected:
    ~IPartsLaborOwner() = default;
};

// The lines of one repair order, walked once from the first.
class IPartsLaborSource {
public:
    virtual ~IPartsLaborSource() = default;
    // TRUE when the order was found with its first line current.
    virtual BOOL Open(long roId) = 0;
    // TRUE while a further line became current.
    virtual BOOL MoveNext() = 0;
    virtual void ReadLine(CPartsLaborLine& line) = 0;
};

class CPartsLaborPage : public CRepairInfoPage {
public:
    static constexpr int kColumnCount = 9;
    static constexpr UINT kListId = 2000;
    // Columns the partners fill.
    enum Column {
        kItemColumn,
        kImageColumn,
        kPartColumn,
        kLineCodeColumn,
        kDescriptionColumn,
        kQuantityColumn,
        kInventoryColumn,
        kPriceColumn,
        kLastColumn
    };
    // Pictures of bitmap 343 in the "P/L" column.
    enum Image {
        kNoImage = -1,
        kPartImage,
        kLaborImage,
        kNoteImage,
        kPartByNumberImage,
        kSubletImage
    };

    // One row of the list: its picture and the texts of columns 2 to 8 (the
    // page numbers the first row of each shown line in column 0).
    struct Row {
        int image = kNoImage;
        CString cells[kColumnCount];
    };

    void SetDocument(IPartsLaborOwner* owner) { m_owner = owner; }
    // Reads the RO's lines again into the list.
    void FillPartsAndLabor();

    CPartsListCtrl& GetList() { return m_list; }
    int GetRowCount() const { return m_list.m_hWnd ? m_list.GetItemCount() : 0; }
    const CList<int, int>& GetColumnWidths() const { return m_widths; }

protected:
    // lastCaptionId: the caption of column 8, the one the partners differ in.
    explicit CPartsLaborPage(UINT lastCaptionId);

    virtual std::unique_ptr<IPartsLaborSource> CreateSource() = 0;
    // The rows a line shows, in order; none for a line the page leaves out,
    // which then takes no item number either.
    virtual std::vector<Row> BuildRows(const CPartsLaborLine& line) = 0;

    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    LRESULT OnHelp(WPARAM, LPARAM);
    // Adds the current line at *row with item number *item; steps both back
    // when the line shows nothing, and *row on over its further rows.
    void AddLine(int* row, int* item);
    void InsertRow(int row, const CString& itemText, const Row& values);

    BOOL m_initialised = FALSE;
    CFont m_font;
    CPartsLaborLine m_line;
    IPartsLaborOwner* m_owner = nullptr;
    CKelvarinSettings* m_settings = nullptr;
    CString m_captions[kColumnCount];
    CList<int, int> m_widths;
    CPartsListCtrl m_list;
    CImageList m_images;
};
