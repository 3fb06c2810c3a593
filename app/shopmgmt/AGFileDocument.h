// An Ashgrove event file (stored type 3) opened from disk: the service file
// fitted to the partner's vehicle catalogue. Its Vehicle section always
// holds "Body Style" and "Engine" at the fourth and fifth places, the stored
// vehicle is checked against the catalogue when the file opens, and Modify
// Vehicle reselects it from the catalogue. A save keeps its type.
#pragma once

#include "ROItemTree.h"

#include "documents/KvServiceFileDocument.h"

#include <memory>

class CModifyVehicleDlg;

class CAGFileDocument : public CKvServiceFileDocument {
public:
    CAGFileDocument();

    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL ModifyVehicle() override;
    BOOL OnModifyVehicle() override { return ModifyVehicle(); }
    void OnServiceInfoLoaded() override;

    // "Body Style" at index 3 and "Engine" at index 4, each added empty when
    // the section lacks it there.
    static void PlaceVehicleFields(CROWInfo& vehicle);
    // Whether the vehicle is incomplete for the service information: no
    // year, or no make, model or generic model.
    BOOL IsVehicleIncomplete();

protected:
    int GetStoredDocumentType() const override { return kEvnAshgroveFile; }
    CServiceInfoSource* GetServiceInfoPage() override;

    // The partner's catalogue for one check or one reselection.
    virtual std::unique_ptr<CROItemTree> CreateItemTree();
    // Whether the catalogue holds the stored vehicle on every level checked.
    virtual BOOL IsStoredVehicleInCatalogue(CROItemTree& tree);
    // The dialog's answer (IDOK or IDCANCEL); replaceable so a test can
    // answer it.
    virtual INT_PTR RunModifyVehicleDialog(CModifyVehicleDlg& dialog);

    // Whether the list holds an entry of this id and text.
    static BOOL ListHolds(const CIdStringList& list, long id, const CString& text);

private:
    void PlaceDocumentVehicleFields();
};
