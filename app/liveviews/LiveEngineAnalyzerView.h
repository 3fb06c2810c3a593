// The E8 engine analyzer's live view: the analyzer control lives in a host
// window of its own at the stored analyzer address; the bitmap series the
// analyzer uploads becomes records of an event file or BMP files in the save
// folder, asking before existing files are replaced.
#pragma once

#include "CLiveView.h"
#include "LiveDeviceChildFrame.h"

#include <memory>

class CEngineAnalyzerHost;
class CKelvarinDocArchDoc;

class CLiveEngineAnalyzerView : public CLiveView {
public:
    CLiveEngineAnalyzerView();
    ~CLiveEngineAnalyzerView() override;

    IUnknown* GetControlUnknown() const override;
    int GetRecordDataType() const override;
    int CreateDeviceControl() override;
    void ApplyDeviceSettings() override;
    BOOL IsConnected() const override;
    BOOL IsPrintReady() const override { return m_bConnected; }
    void UnfreezeDisplay() override;
    void FreezeDisplay() override;

    // The analyzer's address for the status bar; empty without a control.
    CString GetTesterIPAddress() const;
    void ShowTesterInfo();

    // Events of the control.
    void OnConnectionChanged(BOOL connected);
    void OnBitmapUploadBegin();
    void OnBitmapUploadComplete(const CString& fileName);
    void OnAllUploadsComplete(long result);
    // Writes the control's current image as a BMP file into the save folder.
    void SaveBitmapToDisk(const CString& fileName);

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    ILiveViewsFrame* MainFrame() const;
    void StoreImageRecord(const CString& notes, CKelvarinDocArchDoc* doc);
    // The Add Record dialog's answer for the current image.
    void AskForImageRecord(IUnknown* control, bool first, const CString& fileName);
    // TRUE when the file may be replaced (asked unless a Yes to All covers it).
    BOOL MayReplace(const CString& folder, const CString& name, const CString& path);
    void CancelUpload();
    LRESULT OnHelp(WPARAM, LPARAM);

    std::unique_ptr<CEngineAnalyzerHost> m_host;
    CKelvarinDocArchDoc* m_pTargetDocument = nullptr;
    BOOL m_bUploadActive = FALSE;
    BOOL m_bSaveToDisk = TRUE;
    BOOL m_bAddAll = FALSE;
    int m_nImagesReceived = 0;
    int m_nImagesSaved = 0;
    BOOL m_bReplaceAll = FALSE;
    BOOL m_bReplaceAllReadOnly = FALSE;
    BOOL m_bConnected = FALSE;
};

class CLiveEngineAnalyzerChildFrame : public CLiveDeviceChildFrame {
public:
    CLiveEngineAnalyzerChildFrame();

protected:
    CLiveView* MakeView() const override { return new CLiveEngineAnalyzerView; }
};
