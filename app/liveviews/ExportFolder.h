// The folder in which the diagnostics page writes the files of one export to
// a temporary file or one batch of e-mail attachments: made fresh under the
// temporary folder, so that no file of an earlier export or of another
// program is replaced, and removed with its files once they were handed over.
#pragma once

#include "kvui/kvui.h"

class CExportFolder {
public:
    CExportFolder() = default;
    ~CExportFolder() { Remove(); }
    CExportFolder(const CExportFolder&) = delete;
    CExportFolder& operator=(const CExportFolder&) = delete;

    // FALSE when the temporary folder is unusable (longer than MAX_PATH) or
    // no folder could be made in it.
    bool Create();
    // With a trailing backslash; empty before Create.
    const CString& GetPath() const { return m_path; }
    // "<folder>Result.<extension>" of an export to a temporary file.
    CString MakeResultPath(const CString& extension) const;
    // "<folder><record type><n>.<extension>" of an attachment, the record
    // type made safe as a file name (no slashes, colons, wildcards), n from 1
    // up to the first name not taken.
    CString MakeAttachmentPath(const CString& recordType, const CString& extension) const;
    // Deletes the files in the folder and the folder.
    void Remove();

private:
    CString m_path;
};
