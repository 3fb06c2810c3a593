// The Add Record dialog: what is about to be filed (record type, origin and
// time, each with its picture), where it goes (an open document, a new file,
// or for a series of images files on disk) and the record's notes. The
// capture, import and paste roads fill it, run it and act on its result; it
// cancels itself on message 1125 when the device's data stops being valid.
#pragma once

#include "frame/FrameMessages.h"

#include "kvui/kvui.h"
#include "kvui/CDialog.h"

class CKelvarinDocArchDoc;

class CAddRecordDlg : public CDialog {
public:
    // Results of DoModal besides IDOK (Add) and IDCANCEL.
    enum { kAddAll = 3, kSkip = 4 };
    // Sent to the dialog, it ends the dialog as Cancel does.
    static constexpr UINT kCancelMessage = WM_KV_DEVICE_DATA_INVALID;

    explicit CAddRecordDlg(CWnd* parent = nullptr);

    void SetRecordType(const CString& type) { m_recordType = type; }
    void SetOrigin(const CString& origin) { m_origin = origin; }
    // A valid time shows in the locale's date and time form; any other none.
    void SetTimestamp(const COleDateTime& stamp);
    void SedAdaze(const CString& notes) { m_notes = notes; }
    CString GedAdaze() const { return m_notes; }
    void SetActiveDocument(CKelvarinDocArchDoc* doc) { m_pActiveDocument = doc; }
    void SetCaption(const CString& caption) { m_caption = caption; }
    void SetRecordKind(int kind) { m_recordKind = kind; }
    void SetOriginKind(int kind) { m_originKind = kind; }
    void SetMultiRecordMode(bool on) { m_multiRecord = on; }
    void SetOfferSaveImages(bool on) { m_offerSaveImages = on; }

    const CString& GetCaption() const { return m_caption; }
    const CString& GetRecordType() const { return m_recordType; }
    const CString& GetOrigin() const { return m_origin; }
    const CString& GetTimestampText() const { return m_timestamp; }
    int GetRecordKind() const { return m_recordKind; }
    int GetOriginKind() const { return m_originKind; }
    // After the dialog: null for a new file or images to disk.
    CKelvarinDocArchDoc* GetChosenDocument() const { return m_pChosenDocument; }
    bool GetSaveImages() const { return m_saveImages; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillDocumentList();
    void SelectDocumentChoice(int choice);
    CKelvarinDocArchDoc* ResolveTargetDocument() const;
    void Leave(int result);
    void ShowPicture(int pictureId, UINT bitmapId, CBitmap& bitmap);
    void SwapButtons(int first, int second);
    int ListedDocuments() const;

    void OnAddAll() { Leave(kAddAll); }
    void OnSkip() { Leave(kSkip); }
    void OnExistingDocument() { SelectDocumentChoice(kChoiceExisting); }
    void OnNewFile() { SelectDocumentChoice(kChoiceNewFile); }
    void OnSaveImages() { SelectDocumentChoice(kChoiceSaveImages); }
    LRESULT OnDeviceDataInvalid(WPARAM, LPARAM);
    LRESULT OnHelp(WPARAM, LPARAM);

    static constexpr int kChoiceExisting = 1038, kChoiceNewFile = 1039, kChoiceSaveImages = 1040;

    CString m_recordType, m_origin, m_timestamp, m_notes, m_caption;
    CKelvarinDocArchDoc* m_pActiveDocument = nullptr;
    CKelvarinDocArchDoc* m_pChosenDocument = nullptr;
    int m_recordKind = -1;
    int m_originKind = -1;
    bool m_multiRecord = false;
    bool m_offerSaveImages = false;
    bool m_saveImages = false;

    int m_choice = kChoiceNewFile;
    int m_rememberedSelection = -1;
    CString m_addAllText;
    CBitmap m_recordPicture, m_originPicture;
};
