// The year, make and model lists of the vehicle database folder: plain text
// files, one entry per line.
#include "KelvarinSettings.h"

#include "SettingsServices.h"
#include "TextFunctions.h"

namespace {

// A make becomes part of a file name; one that could name a file outside the
// vehicle database folder is refused.
BOOL IsSafeMakeFileName(const CString& make) {
    return make.FindOneOf("\\/:") < 0 && make.Find("..") < 0;
}

} // namespace

BOOL CKelvarinSettings::GetModelsFilePath(const CString& make, CString& path) const {
    CString normalized;
    NormalizeMakeName(make, normalized);
    if (!IsSafeMakeFileName(normalized)) {
        path.Empty();
        return FALSE;
    }
    path = m_strVehicleDbFolder + normalized + m_strModelsSuffix;
    return TRUE;
}

BOOL CKelvarinSettings::ReadTextFile(LPCSTR path, CStringArray& lines) const {
    lines.RemoveAll();
    CStdioFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &error)) {
        // No file (or no folder) is an empty list.
        return error.m_cause == CFileException::fileNotFound ||
               error.m_cause == CFileException::badPath;
    }
    BOOL complete = TRUE;
    try {
        CString line;
        while (file.ReadString(line))
            lines.Add(line);
    } catch (const CException&) {
        // A read error ends the list where it stands.
        complete = FALSE;
    }
    try {
        file.Close();
    } catch (const CException&) {
    }
    return complete;
}

void CKelvarinSettings::WriteTextFile(LPCSTR path, const CStringArray& lines) const {
    CStdioFile file;
    if (!file.Open(path,
                   CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeText))
        return;
    try {
        for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
            file.WriteString(lines.GetAt(i));
            file.WriteString("\n");
        }
    } catch (const CException&) {
        // A write error leaves the file cut off where it occurred.
    }
    try {
        file.Close();
    } catch (const CException&) {
    }
}

void CKelvarinSettings::ReadVehicleYears(CStringArray& years) const {
    ReadTextFile(m_strYearsFile, years);
}

void CKelvarinSettings::WriteVehicleYears(const CStringArray& years) const {
    CStringArray sorted;
    SortStringsDescendingUnique(years, sorted);
    WriteTextFile(m_strYearsFile, sorted);
}

void CKelvarinSettings::ReadVehicleMakes(CStringArray& makes) const {
    ReadTextFile(m_strMakesFile, makes);
}

void CKelvarinSettings::WriteVehicleMakes(const CStringArray& makes) const {
    CStringArray sorted;
    SortStringsAscending(makes, sorted);
    WriteTextFile(m_strMakesFile, sorted);
}

BOOL CKelvarinSettings::ReadVehicleModels(CString make, CStringArray& models) const {
    models.RemoveAll();
    CString path;
    // A make that cannot name a file has no models.
    return GetModelsFilePath(make, path) ? ReadTextFile(path, models) : TRUE;
}

void CKelvarinSettings::WriteVehicleModels(CString make, const CStringArray& models) const {
    CString path;
    if (!GetModelsFilePath(make, path))
        return;
    CStringArray sorted;
    SortStringsAscending(models, sorted);
    WriteTextFile(path, sorted);
}

void CKelvarinSettings::DeleteVehicleModels(CString make) const {
    CString path;
    if (GetModelsFilePath(make, path))
        ::DeleteFileA(path);
}

void CKelvarinSettings::AddVehicleYear(CString year) const {
    BlankNonPrintable(year);
    if (year.IsEmpty())
        return;
    // A list that could not be read whole is not rewritten: entries would be lost.
    CStringArray years;
    if (ReadTextFile(m_strYearsFile, years) && AddUniqueString(years, year, FALSE))
        WriteVehicleYears(years);
}

void CKelvarinSettings::AddVehicleMake(CString make) const {
    BlankNonPrintable(make);
    if (make.IsEmpty())
        return;
    CStringArray makes;
    if (ReadTextFile(m_strMakesFile, makes) && AddUniqueString(makes, make, FALSE))
        WriteVehicleMakes(makes);
}

void CKelvarinSettings::AddVehicleModel(CString make, CString model) const {
    BlankNonPrintable(make);
    BlankNonPrintable(model);
    CString path;
    if (model.IsEmpty() || !GetModelsFilePath(make, path))
        return;
    CStringArray models;
    if (ReadTextFile(path, models) && AddUniqueString(models, model, FALSE))
        WriteVehicleModels(make, models);
}
