// What the owner of a repair-order viewer page (the view that shows the
// document) hears from it.
#pragma once

class IROViewerOwner {
public:
    virtual void OnSectionModified(int type) = 0;
    virtual void SaveSectionDefaults(int type) = 0;
    virtual void ChangeTechnician() = 0;
    virtual void ModifyVehicle() = 0;
    virtual void OnContentsPasted() = 0;
    virtual void OnNoteDeleted(int type, int row) = 0;

protected:
    ~IROViewerOwner() = default;
};
