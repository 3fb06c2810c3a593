// CDataFormatWnd: the abstract child window of one data format of the
// Current Data subview (bar chart, gauge, analog and digital meter, custom
// list, split line, multi line). It holds what every format shares: the
// shown item and its value state, the title, the draw-to and print states
// that one synchronous WM_PAINT reads, and the context-menu request.
#pragma once

#include "obdcore/DataItemList.h"
#include "obdcore/FormatItemLists.h"
#include "obdcore/ObdDataSet.h"
#include "obdshared/CWString.h"

#include "kvatlwin/WindowImpl.h"

#include <oleauto.h>

#include <cstdint>

namespace obdcontrol {

class ISubviewController;
// The data view frame's record, passed through to the derived windows.
struct CViewRecord;

class CDataFormatWnd : public kvatl::CWindowImpl<CDataFormatWnd> {
public:
    // owner takes, with map id 16, every message the window leaves; ecu and
    // info may be null (one-window formats; an unknown DDP).
    CDataFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                   ISubviewController& controller, CObdDataSet& dataContext, int subviewNumber,
                   int live, int requestKind, CEcuRecord* ecu, std::int32_t ddp, BOOL available,
                   CDdpInfo* info);
    CDataFormatWnd(const CDataFormatWnd&) = delete;
    CDataFormatWnd& operator=(const CDataFormatWnd&) = delete;
    // The subview deletes format windows through this base.
    ~CDataFormatWnd() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();

    // The message map (abstract) and the window base's slots come first.
    virtual BOOL SetUnitSystem(int system);
    virtual DataFormatKind GetFormatKind() = 0;
    virtual BOOL DrawTo(HDC dc, int x, int y);
    virtual void GetItems(CDataItemList& out);
    virtual void GetSelectedItems(CDataItemList& out);
    virtual void OnMenuCommand(HMENU popup, UINT command);
    virtual void UpdateData() = 0;
    virtual void ResetValues() = 0;
    virtual void Rebuild() = 0;
    virtual HRESULT BeginPrint();
    virtual HRESULT EndPrint();
    virtual HRESULT PrintPage(HDC dc, int page, const RECT* box, short shrink, short* pageState,
                              int* usedBottom);
    virtual void Refresh() = 0;
    virtual void OnRecordReset();
    virtual void BuildContextMenu(HMENU popup) = 0;

    // TRUE when something the window shows changed with the newest frame.
    BOOL RefreshValue();
    void BuildTitle();
    void ResetValueState();
    // Number picture of scale labels for the span between low and high; a
    // new BSTR the caller frees (null when out of memory).
    static BSTR GetScaleNumberFormat(double low, double high);

    int GetKey() const { return m_key; }
    int GetSubviewNumber() const { return m_subviewNumber; }
    std::int32_t GetDdpId() const { return m_ddp; }
    CEcuRecord* GetEcuRecord() const { return m_ecu; }
    const CWString& GetTitle() const { return m_title; }
    const CWString& GetUnitText() const { return m_unitText; }
    const CWString& GetValueText() const { return m_valueText; }
    const CWString& GetRangeLowText() const { return m_rangeLowText; }
    const CWString& GetRangeHighText() const { return m_rangeHighText; }
    double GetValue() const { return m_value; }
    double GetRangeLow() const { return m_rangeLow; }
    double GetRangeHigh() const { return m_rangeHigh; }
    BOOL IsValueShown() const { return m_valueShown; }
    BOOL IsValid() const { return m_valid; }
    std::int32_t GetLastTick() const { return m_lastTick; }
    BOOL IsLabelMode() const { return m_labelMode; }

protected:
    // What the window itself does with a message its map left: a right
    // click asks for the context menu; everything else goes to the owner's
    // map 16 with its original window, message and parameters.
    BOOL DefaultFormatMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId);
    // Posts the context-menu request (1168) to the window itself.
    void PostContextRequest();

    // While DrawTo's or PrintPage's WM_PAINT runs: where to render. A paint
    // handler that prints leaves its page state and used bottom here.
    bool IsDrawingTo() const { return m_drawing; }
    HDC DrawTarget() const { return m_drawDc; }
    POINT DrawOrigin() const { return POINT{m_drawX, m_drawY}; }
    bool IsPrinting() const { return m_printing; }
    HDC PrintTarget() const { return m_printDc; }
    const RECT& PrintBox() const { return m_printBox; }
    short PrintShrink() const { return m_printShrink; }
    void SetPrintResult(short pageState, int usedBottom) {
        m_pageState = pageState;
        m_usedBottom = usedBottom;
    }

    int m_subviewNumber;
    kvatl::CMessageMap* m_owner;
    const CViewRecord* m_viewRecord;
    ISubviewController& m_controller;
    // The data context: the data set and, in it, the DDP catalog.
    CObdDataSet& m_dataSet;
    CViewSettings& m_viewSettings;
    CDdpInfoMap& m_catalog;
    BOOL m_labelMode = FALSE;
    int m_key = 0;
    int m_live;
    int m_requestKind;
    CEcuRecord* m_ecu;
    std::uint32_t m_ecuId;
    BOOL m_available;
    std::int32_t m_ddp;
    CDdpInfo* m_info;
    CWString m_noValueText;
    CWString m_notAvailableText;
    CWString m_noUnitText;
    RECT m_clientRect{}; // kept by the derived layout code
    CWString m_title;
    CWString m_unitText;

    // Value state.
    std::int32_t m_lastTick = kNoValue;
    BOOL m_valueShown = FALSE;
    BOOL m_valid = FALSE;
    std::uint32_t m_rawValue = 0;
    double m_value = 0;
    CWString m_valueText;
    // Range state: display values and texts, and the recorded raw range
    // they came from (what the next frame's range is compared with).
    double m_rangeLow = 0;
    CWString m_rangeLowText;
    double m_rangeHigh = 0;
    CWString m_rangeHighText;
    double m_rawRangeLow = 0;
    double m_rawRangeHigh = 0;

private:
    const CDdpInfo* CatalogInfo() const;
    void ConvertRange();

    // Draw-to state.
    bool m_drawing = false;
    HDC m_drawDc = nullptr;
    int m_drawX = 0;
    int m_drawY = 0;
    // Print state.
    bool m_printing = false;
    HDC m_printDc = nullptr;
    RECT m_printBox{};
    short m_printShrink = 0;
    short m_pageState = 0;
    int m_usedBottom = 0;
};

} // namespace obdcontrol
