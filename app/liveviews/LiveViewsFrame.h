// The main frame as the live device views, the image windows and their
// event sinks see it: the device tool bars and the validity of each device's
// data, capture into the target event file, the active live and image frames,
// the document bar and the VCI's state. The main frame implements it.
#pragma once

#include "kvui/kvui.h"

#include <objbase.h>

class CAddRecordDlg;
class CDocumentBar;
class CImgKelvarinDoc;
class CKelvarinDocArchDoc;

class ILiveViewsFrame {
public:
    virtual ~ILiveViewsFrame() = default;

    // Posted to the frame's window, so the frame never runs inside the caller.
    virtual BOOL PostFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // 0 hidden, 1 minimized, 2 maximized.
    virtual int GetVerticalToolbarState() const = 0;
    // The status bar and device tool bars for the active view kind.
    virtual void UpdateDeviceToolbars() = 0;
    // Null while the bar does not exist.
    virtual CDocumentBar* GetDocumentBar() = 0;

    // Whether a device's data can be captured now.
    virtual void SetGasAnalyzerDataValid(BOOL valid) = 0;
    virtual void SetEngineAnalyzerDataValid(BOOL valid) = 0;
    virtual void SetScanToolDataValid(BOOL valid) = 0;
    virtual void SetCameraDataValid(BOOL valid) = 0;
    virtual void SetGenericOBDDataValid(BOOL valid) = 0;
    virtual void SetN6DataValid(BOOL valid) = 0;
    virtual void SetS2DataValid(BOOL valid) = 0;

    // Capture of a device's record into the target event file.
    virtual BOOL CaptureGasAnalyzerRecord() = 0;
    virtual BOOL CaptureScanToolRecord() = 0;
    virtual void CaptureGenericOBDRecord() = 0;
    virtual BOOL StoreRecordInEventFile(IUnknown* control, const CString& notes,
                                        CKelvarinDocArchDoc*& doc) = 0;
    virtual BOOL AddCapturedRecord(IUnknown* control, const CString& notes,
                                   CKelvarinDocArchDoc* doc) = 0;
    virtual CAddRecordDlg& GetAddRecordDialog() = 0;
    virtual CKelvarinDocArchDoc* GetTargetDocument() const = 0;

    // The active frames the frame's commands go to.
    virtual void SetActiveLiveFrame(CFrameWnd* frame) = 0;
    virtual void OnLiveFrameClosed(CFrameWnd* frame) = 0;
    virtual void SetActiveDocumentFrame(CDocument* doc) = 0;
    virtual void SetActiveImageFrame(CImgKelvarinDoc* doc) = 0;
    virtual CImgKelvarinDoc* ForgetImageFrame(CImgKelvarinDoc* doc) = 0;
    virtual void ShowImageViewToolbars() = 0;

    // The VCI: its address (0 unknown), its application groups, its texts.
    virtual DWORD GetVCIIPAddress() const = 0;
    virtual void ReloadVCIApplicationGroups() = 0;
    virtual void ResetScanToolTesterType() = 0;
    virtual BOOL PostVCIText(UINT message, const CString& text) = 0;
};
