/*
 * Works out which buttons a data frame's tool bar carries, and translates between subview button
 * commands and subview numbers. A snaplist configuration is first reduced to availability flags;
 * the request and those flags then become an ordered list of button records, where a record
 * without a command stands for a separator. No window is touched here: the caller walks the list
 * and creates the buttons. One table ties command, subview number, label and tip together, so the
 * list and both lookups agree.
 */
#include "DataFrameToolBar.h"

#include "DataFrameIds.h"
#include "ViewIds.h"

#include <algorithm>

namespace obdcontrol {

namespace {

// Item 1 of a configuration's status items is the MIL status.
constexpr std::int32_t kMilStatusItem = 1;

struct SubviewButton {
    UINT command;
    int subview;
    UINT label, tip;
};
// Row order has no meaning, since the lookups search; ID_FRAME_DTCS is in the first row but is
// subview 3. The numbers 0 to 7 must each occur once, because the frame loops over them and hands
// them to the subview pane.
constexpr SubviewButton kSubviewButtons[] = {
    {ID_FRAME_DTCS, 3, IDS_DF_DTCS, IDS_DF_DTCS_TIP},
    {ID_FRAME_FREEZE_FRAME, 1, IDS_DF_FREEZE_FRAME, IDS_DF_FREEZE_FRAME_TIP},
    {ID_FRAME_CURRENT_DATA, 0, IDS_DF_CURRENT_DATA, IDS_DF_CURRENT_DATA_TIP},
    {ID_FRAME_DRIVE_INFO, 2, IDS_DF_DRIVE_INFO, IDS_DF_DRIVE_INFO_TIP},
    {ID_FRAME_OBD_EVALUATIONS, 4, IDS_DF_OBD_EVALUATIONS, IDS_DF_OBD_EVALUATIONS_TIP},
    {ID_FRAME_SPECIFIC_RESULTS, 5, IDS_DF_SPECIFIC_RESULTS, IDS_DF_SPECIFIC_RESULTS_TIP},
    {ID_FRAME_O2S_RESULTS, 6, IDS_DF_O2S_RESULTS, IDS_DF_O2S_RESULTS_TIP},
    {ID_FRAME_IN_USE_TRACKING, 7, IDS_DF_IN_USE_TRACKING, IDS_DF_IN_USE_TRACKING_TIP},
};

// Null means the command is not a subview button, which SubviewOfToolBarButton turns into -1.
const SubviewButton* Find(UINT command) {
    for (const SubviewButton& b : kSubviewButtons)
        if (b.command == command)
            return &b;
    return nullptr;
}

// A new subview button needs a case here as well as a table row: without the case it counts as
// unavailable and Subviews skips it.
bool Available(const CFrameAvailability& a, UINT command) {
    switch (command) {
    case ID_FRAME_DTCS:
        return a.hasDtcs;
    case ID_FRAME_FREEZE_FRAME:
        return a.hasFreezeFrame;
    case ID_FRAME_CURRENT_DATA:
        return a.hasCurrentData;
    case ID_FRAME_DRIVE_INFO:
        return a.hasDriveInfo;
    case ID_FRAME_OBD_EVALUATIONS:
        return a.hasObdEvaluations;
    case ID_FRAME_SPECIFIC_RESULTS:
        return a.hasSpecificResults;
    case ID_FRAME_O2S_RESULTS:
        return a.hasO2SensorResults;
    case ID_FRAME_IN_USE_TRACKING:
        return a.hasInUseTracking;
    default:
        return false;
    }
}

class Builder {
public:
    void Button(UINT command, UINT label, UINT tip, int kind = CViewToolBar::kButton) {
        out.push_back({command, label, tip, kind});
    }
    // The empty record has command 0, which CreateToolBar reads as a separator.
    void Separator() { out.push_back({}); }
    // The subview buttons of the list that are available; the separator
    // only before the first of them. The count added is returned.
    int Subviews(const CFrameAvailability& a, std::initializer_list<UINT> commands, bool separator,
                 bool shortDtcLabel, bool dtcSubviewLabel) {
        int added = 0;
        for (UINT c : commands) {
            if (!Available(a, c))
                continue;
            if (added == 0 && separator)
                Separator();
            // Find cannot return null here, because Available is true just for commands that also
            // have a table row.
            const SubviewButton& b = *Find(c);
            UINT label = b.label;
            if (c == ID_FRAME_DTCS && shortDtcLabel)
                label = IDS_DF_DTCS_SHORT;
            // Tested last, so this label wins if a caller sets both label flags.
            if (c == ID_FRAME_DTCS && dtcSubviewLabel)
                label = IDS_DF_DTC_SUBVIEW;
            Button(c, label, b.tip);
            ++added;
        }
        return added;
    }
    void SelectAllAndFormats(const CFrameAvailability& a, int subviews, bool separator) {
        // Needs the count returned by Subviews, so that call has to come first. With a single
        // subview button there is nothing more to select.
        if (subviews >= 2)
            Button(ID_FRAME_SELECT_ALL, IDS_DF_SELECT_ALL, IDS_DF_SELECT_ALL_TIP);
        if (a.hasDataFormats) {
            if (separator)
                Separator();
            Button(ID_FRAME_DATA_FORMAT, IDS_DF_DATA_FORMAT, IDS_DF_DATA_FORMAT_TIP,
                   CViewToolBar::kMenuButton);
        }
    }
    std::vector<CFrameToolButton> out;
};

} // namespace

CFrameAvailability DeriveAvailability(const CSnaplistConfigBase& c, bool canVehicle) {
    CFrameAvailability a;
    a.isHealth = c.IsHealth();
    a.notDtcSnaplist = c.kind != kConfigKindTroubleCodes;
    a.hasDtcs = c.confirmedDtcs || c.pendingDtcs;
    a.hasCurrentData = !c.currentDataDdps.empty();
    // A trouble code configuration gets no drive info button even if it lists drive info items.
    a.hasDriveInfo = !c.driveInfoDdps.empty() && c.kind != kConfigKindTroubleCodes;
    a.hasObdEvaluations = !c.monitors.empty();
    a.hasSpecificResults = c.specificResults != 0;
    a.hasO2SensorResults = c.WantsO2SensorTests() && !canVehicle;
    a.hasInUseTracking = !c.inUseTracking.empty();
    a.hasFreezeFrame = c.WantsFreezeFrames();
    // Built from the flags set above, so it has to follow them. A configuration with monitors
    // alone gives false and gets no Data Format button.
    a.hasDataFormats = a.hasCurrentData || a.hasDriveInfo || a.hasFreezeFrame;
    // Searches the raw list instead of using hasDriveInfo, so a trouble code configuration can
    // still show the MIL status.
    a.showsMilStatus = std::find(c.driveInfoDdps.begin(), c.driveInfoDdps.end(), kMilStatusItem) !=
                       c.driveInfoDdps.end();
    return a;
}

std::vector<CFrameToolButton> FrameToolBarButtons(const CFrameToolBarRequest& r,
                                                  const CFrameAvailability& a) {
    Builder b;
    switch (r.kind) {
    case FrameToolBarKind::Health: {
        if (r.live) {
            b.Button(ID_FRAME_BACK, IDS_BACK, IDS_DF_BACK_TIP);
            b.Button(ID_FRAME_LIVE_SNAPLIST, IDS_DF_LIVE_SNAPLIST, IDS_DF_LIVE_SNAPLIST_TIP);
            b.Separator();
            b.Button(ID_FRAME_REFRESH, IDS_DF_REFRESH, IDS_DF_REFRESH_TIP);
            b.Separator();
        }
        const int n =
            b.Subviews(a,
                       {ID_FRAME_DTCS, ID_FRAME_FREEZE_FRAME, ID_FRAME_CURRENT_DATA,
                        ID_FRAME_DRIVE_INFO, ID_FRAME_OBD_EVALUATIONS, ID_FRAME_SPECIFIC_RESULTS,
                        ID_FRAME_O2S_RESULTS, ID_FRAME_IN_USE_TRACKING},
                       false, false, false);
        // The separator can be unconditional: data formats require current data, drive info or
        // freeze frames, and each of these has a button in the list above, so n is at least 1
        // whenever it is drawn.
        b.SelectAllAndFormats(a, n, true);
        break;
    }
    case FrameToolBarKind::Live: {
        b.Button(ID_FRAME_BACK, IDS_BACK, IDS_DF_BACK_TIP);
        b.Separator();
        b.Button(ID_FRAME_RUN_SNAPLIST, IDS_RUN_SNAPLIST, IDS_RUN_SNAPLIST_TIP,
                 CViewToolBar::kMenuButton);
        b.Button(ID_FRAME_DTC_SNAPLIST, IDS_DTC_SNAPLIST, IDS_DTC_SNAPLIST_TIP,
                 CViewToolBar::kMenuButton);
        if (r.holdsHealthFrame)
            b.Button(ID_FRAME_TOGGLE_VIEW, IDS_DF_VEHICLE_HEALTH, IDS_DF_VEHICLE_HEALTH_TIP);
        if (a.notDtcSnaplist)
            b.Button(ID_FRAME_EDIT_SNAPLIST, IDS_DF_EDIT_SNAPLIST, IDS_DF_EDIT_SNAPLIST_TIP);
        if (!a.notDtcSnaplist) {
            b.Separator();
            b.Button(ID_FRAME_CLEAR_CODES, IDS_CLEAR_CODES, IDS_CLEAR_CODES_TIP);
        }
        const int n = b.Subviews(
            a,
            {ID_FRAME_DTCS, ID_FRAME_CURRENT_DATA, ID_FRAME_DRIVE_INFO, ID_FRAME_OBD_EVALUATIONS},
            true, false, true);
        // Freeze frames have no button in this list but do switch on data formats, so n can be 0
        // here; the separator is then left out.
        b.SelectAllAndFormats(a, n, n > 0);
        break;
    }
    case FrameToolBarKind::Playback: {
        if (r.withNavigation) {
            b.Button(ID_FRAME_BACK, IDS_BACK, IDS_DF_BACK_TIP);
            if (r.holdsHealthFrame)
                b.Button(ID_FRAME_TOGGLE_VIEW, IDS_DF_VEHICLE_HEALTH, IDS_DF_VEHICLE_HEALTH_TIP);
        }
        // Without navigation the subview buttons open the bar, so no separator is put before them.
        const int n = b.Subviews(a,
                                 {ID_FRAME_DTCS, ID_FRAME_CURRENT_DATA, ID_FRAME_DRIVE_INFO,
                                  ID_FRAME_OBD_EVALUATIONS, ID_FRAME_SPECIFIC_RESULTS,
                                  ID_FRAME_O2S_RESULTS, ID_FRAME_IN_USE_TRACKING},
                                 r.withNavigation, true, false);
        b.SelectAllAndFormats(a, n, n > 0);
        break;
    }
    }
    return b.out;
}

// Returns -1 for other commands, because 0 is a valid subview number; callers must test for >= 0.
int SubviewOfToolBarButton(UINT command) {
    const SubviewButton* b = Find(command);
    return b ? b->subview : -1;
}

UINT ToolBarButtonOfSubview(int subview) {
    for (const SubviewButton& b : kSubviewButtons)
        if (b.subview == subview)
            return b.command;
    return 0;
}

} // namespace obdcontrol
