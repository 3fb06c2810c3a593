// The "Makes" page of the vehicle database editor. A make's models file
// follows the make: deleting a make deletes its models (after asking), and
// renaming a make moves its models to the new name.
#pragma once

#include "VehicleListPropPage.h"

class CVehicleMakesPropPage : public CVehicleListPropPage {
public:
    CVehicleMakesPropPage();

    CString GetSelectedMake() const;
    BOOL IsLoaded() const { return m_bLoaded; }

    void DeleteSelected() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    // Moves the models of oldMake to newMake; when newMake has models of its
    // own the two lists are merged. Nothing is lost when a step fails.
    static void MoveMakeModels(const CKelvarinSettings& settings, const CString& oldMake,
                               const CString& newMake);

protected:
    void LoadList() override;
    void WriteList(const CStringArray& items) override;
    void StoreSelection(const CString& text) override;
    void OnRenamed(const CString& oldText, const CString& newText) override;

private:
    BOOL m_bLoaded = FALSE;
};
