// The export, image and section dialogs shown for real in the test process:
// a driver thread reads their controls back and answers them as a user
// would, while the dialog runs its modal loop on the main thread.
#include "MessageBoxScript.h"

#include "documents/AddItemDialog.h"
#include "documents/CustomFileSaveDlg.h"
#include "documents/ExportDlg.h"
#include "documents/SelectUserDialog.h"
#include "shell/KelvarinSettings.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <dlgs.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Ids of the two frame radio buttons of the export dialog. They are consecutive, as
// CheckRadioButton needs: it clears the whole range from the first to the last before it checks
// one.
constexpr int kFrameOnly = 1142, kAllFrames = 1143;

// For windows of this process the call sends WM_GETTEXT, so the driver thread waits here until the
// dialog's thread handles messages. A null window gives an empty string, and text past 1023
// characters is cut.
std::string Text(HWND wnd) {
    char text[1024] = {};
    ::GetWindowTextA(wnd, text, sizeof(text));
    return text;
}

// Carries the wanted process and caption into the EnumWindows callback, and the match back out.
struct Search {
    DWORD process;
    std::string title;
    HWND found;
};

BOOL CALLBACK FindTitled(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<Search*>(p);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    // The process test keeps a window with the same caption in another program from being taken,
    // and the visibility test waits out a dialog that is created but not yet shown. The caption
    // must match exactly.
    if (pid == s->process && ::IsWindowVisible(w) && Text(w) == s->title) {
        s->found = w;
        // FALSE ends the enumeration, so the first match stands.
        return FALSE;
    }
    return TRUE;
}

struct FindId {
    int id;
    HWND found;
};

// EnumChildWindows also visits children of children; with duplicate ids the first one visited
// wins.
BOOL CALLBACK FindById(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<FindId*>(p);
    if (::GetDlgCtrlID(w) == f->id) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of this process with that caption.
HWND WaitForDialog(const std::string& title, DWORD ms = 20000) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < ms; ::Sleep(50)) {
        Search s{::GetCurrentProcessId(), title, nullptr};
        ::EnumWindows(FindTitled, reinterpret_cast<LPARAM>(&s));
        if (s.found)
            return s.found;
    }
    return nullptr;
}

// Finds a control at any depth, where GetDlgItem looks at direct children only. Gives null when no
// control has the id.
HWND Descendant(HWND parent, int id) {
    FindId f{id, nullptr};
    ::EnumChildWindows(parent, FindById, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    // A null window gives 0 and an error gives -1, and both end in an empty list.
    int n = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXT takes no buffer size, so entries have to stay below 512 bytes.
        char text[512] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

std::string Selected(HWND combo) {
    int at = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
    auto items = ComboItems(combo);
    // CB_GETCURSEL gives -1 when nothing is selected, which comes out as an empty string.
    return at >= 0 && at < static_cast<int>(items.size()) ? items[at] : "";
}

// Runs the dialog; the script gets its window (null when it never showed).
template <class Dialog>
INT_PTR RunDialog(Dialog& dialog, const std::string& title, std::function<void(HWND)> script) {
    // The driver has to start before DoModal, which doesn't return until the dialog has closed.
    // The script runs on this second thread, so it just stores what it sees in the test's locals.
    std::thread driver([&] {
        HWND window = WaitForDialog(title);
        script(window);
        // Whatever the script left open ends now.
        if (window && ::IsWindow(window))
            ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // If no window with the title appears, the driver still waits out its 20 seconds before the
    // script is called with null.
    INT_PTR result = dialog.DoModal();
    // The join must come before the caller reads what the script stored: it ends the writes and
    // makes them visible to this thread.
    driver.join();
    return result;
}

// Posted, not sent, so the driver isn't held up while the dialog handles OK, perhaps with a
// question of its own on screen. The pause that follows gives the dialog time to finish; nothing
// checks that it did.
void PressOK(HWND dialog) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ::Sleep(700);
}

// CB_SETCURSEL changes the selection without notifying the parent, so the notifications are sent
// by hand; without them the dialog wouldn't learn of the new type. The index counts from 0.
void ChooseType(HWND dialog, int index) {
    HWND combo = ::GetDlgItem(dialog, cmb1);
    ::SendMessageA(combo, CB_SETCURSEL, index, 0);
    // What the combo box tells its dialog when the user picks an entry.
    for (WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, code), reinterpret_cast<LPARAM>(combo));
}

// Owns a VARIANT holding a one-dimensional array of longs, the form in which CExportDlg takes its
// format codes. get returns a reference, so the holder must outlive its use.
class SafeArrayOfLongs {
public:
    explicit SafeArrayOfLongs(std::vector<LONG> values) {
        m_variant.vt = VT_ARRAY | VT_I4;
        // The lower bound is 0, so the loop index serves both the vector and the array. An empty
        // vector gives an array with no elements.
        m_variant.parray = ::SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
        for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
            ::SafeArrayPutElement(m_variant.parray, &i, &values[i]);
    }
    // VariantClear destroys the array along with the variant.
    ~SafeArrayOfLongs() { ::VariantClear(&m_variant); }
    const VARIANT& get() const { return m_variant; }

private:
    VARIANT m_variant{};
};

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ScriptedMessageBoxes::Get().Reset();
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // A fixed name that nothing here removes, so files of an earlier run can still be in it;
        // creating a folder that already exists just fails without harm.
        folder = std::string(temp) + "kvdialogs\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& m : kvtest::ScriptedMessageBoxes::Get().Shown())
            texts.push_back(m.text);
        return texts;
    }
    std::string folder;
};

TEST_F(FileDialogs, TheExportDialogOffersTheTypesOfTheFormats) {
    const std::vector<std::string> images = {"Windows Bitmap (*.bmp)",
                                             "JPEG (*.jpg)",
                                             "Portable Network Graphics (*.png)",
                                             "ZSoft Paintbrush (*.pcx)",
                                             "Truevision Targa (*.tga)",
                                             "Tagged Image File (*.tif)",
                                             "WordPerfect Bitmap (*.wpg)"};
    // Format codes in; the expected type list, preselected type, proposed name and visibility of
    // the radio buttons out.
    struct Case {
        std::vector<LONG> codes;
        std::vector<std::string> types;
        std::string selected, name;
        bool radios;
    } cases[] = {
        {{1}, images, "Portable Network Graphics (*.png)", "Result.png", false},
        {{2, 4},
         {"Text (*.txt)", "Tab-Separated Variable (*.tsv)"},
         "Tab-Separated Variable (*.tsv)",
         "Result.tsv",
         true},
        {{3},
         {"Tab-Separated Variable (*.tsv)"},
         "Tab-Separated Variable (*.tsv)",
         "Result.tsv",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SafeArrayOfLongs codes(c.codes);
        CExportDlg dialog(codes.get());
        ASSERT_TRUE(dialog.IsReady());
        std::vector<std::string> types;
        // The results start empty, so a dialog that never showed fails the comparison of the types
        // below.
        std::string selected, name;
        bool radiosShown = false, frameOnlyChecked = false;
        RunDialog(dialog, "File Export", [&](HWND d) {
            if (!d)
                return;
            ::Sleep(300);
            types = ComboItems(::GetDlgItem(d, cmb1));
            selected = Selected(::GetDlgItem(d, cmb1));
            name = Text(::GetDlgItem(d, cmb13));
            // Searched at any depth, since the buttons need not be direct children of the dialog.
            HWND frameOnly = Descendant(d, kFrameOnly);
            radiosShown = frameOnly && ::IsWindowVisible(frameOnly) &&
                          ::IsWindowVisible(Descendant(d, kAllFrames));
            frameOnlyChecked =
                frameOnly && ::SendMessageA(frameOnly, BM_GETCHECK, 0, 0) == BST_CHECKED;
        });
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(radiosShown, c.radios);
        // Comparing with radios covers two rules at once: where the buttons show, the frame-only
        // one is checked to begin with; where they don't, it isn't.
        EXPECT_EQ(frameOnlyChecked, c.radios);
    }
    // One unknown code spoils the whole list: 2 is accepted together with 4 above, but not
    // together with 9.
    for (const std::vector<LONG>& unusable :
         {std::vector<LONG>{7}, std::vector<LONG>{}, std::vector<LONG>{2, 9}}) {
        SafeArrayOfLongs codes(unusable);
        EXPECT_FALSE(CExportDlg(codes.get()).IsReady());
    }
}

TEST_F(FileDialogs, TheExportDialogChecksTheNameAgainstTheType) {
    // An earlier run that was cut short can leave this file read-only, and CREATE_ALWAYS is
    // refused on such a file, so the attribute is cleared before the file is made again.
    const std::string readOnly = folder + "locked.csv";
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE f =
        ::CreateFileA(readOnly.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    ::CloseHandle(f);
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    // Deleted up front so that the last OK isn't held up by the question about replacing an
    // existing file.
    const std::string chosen = folder + "report.csv";
    ::DeleteFileA(chosen.c_str());

    SafeArrayOfLongs codes({2, 6});
    CExportDlg dialog(codes.get());
    ASSERT_TRUE(dialog.IsReady());
    // Filled by the driver in four rounds on one open dialog: a name without extension, one with
    // the wrong extension, a read-only file, and at last a name that is accepted.
    std::string completed, afterMismatch;
    std::vector<std::string> shownAfterMismatch, shownAfterReadOnly;
    bool stayedOpen = false;
    const INT_PTR result = RunDialog(dialog, "File Export", [&](HWND d) {
        if (!d)
            return;
        HWND name = ::GetDlgItem(d, cmb13);
        ::Sleep(300);
        ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>((folder + "report").c_str()));
        PressOK(d);
        // The first OK only completes the name: "report" becomes "report.csv" and the dialog stays
        // open, so the user sees the full name before it is used.
        completed = Text(name);
        stayedOpen = ::IsWindow(d) && ::IsWindowVisible(d);
        ::SendMessageA(name, WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>((folder + "report.txt").c_str()));
        PressOK(d);
        shownAfterMismatch = Shown();
        afterMismatch = Text(name);
        // The loop below takes a non-empty Shown() as the sign that the read-only message has
        // come, so the mismatch message has to be gone first.
        kvtest::ScriptedMessageBoxes::Get().Reset();
        // The system dialog's own question about replacing the file comes
        // first; the user says yes.
        ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(readOnly.c_str()));
        ::PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Polls for at most about 2 seconds, 20 times 100 ms, instead of trusting one fixed pause,
        // since two boxes have to come one after the other.
        for (int i = 0; i < 20; ++i) {
            ::Sleep(100);
            if (!Shown().empty())
                break;
            // GetLastActivePopup returns the dialog itself when it has no popup, hence the second
            // test; without it the IDYES would go to the dialog.
            if (HWND ask = ::GetLastActivePopup(d); ask && ask != d)
                ::PostMessageA(ask, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
        }
        // Copied while the dialog is still open, so it can't pick up anything from the last round.
        shownAfterReadOnly = Shown();
        ::CheckRadioButton(::GetParent(Descendant(d, kAllFrames)), kFrameOnly, kAllFrames,
                           kAllFrames);
        ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
        PressOK(d);
    });
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(completed, folder + "report.csv");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(shownAfterMismatch,
              std::vector<std::string>{"File name extension is inconsistent with save file type."});
    // ASSERT, because the next line indexes the first element.
    ASSERT_EQ(shownAfterReadOnly.size(), 1u);
    EXPECT_EQ(shownAfterReadOnly[0], "Cannot export to the file '" + readOnly +
                                         "'. The file exists and is marked Read-Only. Save the "
                                         "file with another file name or to another location.");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(dialog.GetPathName()), chosen);
    EXPECT_EQ(dialog.GetCurrentType(), 3);
    EXPECT_TRUE(dialog.GetAllFrames());
    // The second of the two codes passed in: the result is a format code, not a position in the
    // list.
    EXPECT_EQ(dialog.GetExportFormat(), 6);
}

// An extension the dialog knows picks its type and is written in lower case; an unknown or absent
// one falls back to pcx, so "picture.gif" and "picture" both end as "picture.pcx".
TEST_F(FileDialogs, TheImageDialogKeepsTheExtensionInStepWithTheType) {
    struct Case {
        const char* given;
        const char* shown;
        const char* type;
    } cases[] = {
        {"picture.JPG", "picture.jpg", "JPEG (*.jpg) (.jpg)"},
        {"picture.gif", "picture.pcx", "ZSoft Paintbrush (*.pcx) (.pcx)"},
        {"picture", "picture.pcx", "ZSoft Paintbrush (*.pcx) (.pcx)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // FALSE gives the save form, titled "Save As"; TRUE, further down, gives the open form,
        // titled "Open".
        CCustomFileSaveDlg dialog(FALSE, nullptr, c.given);
        std::string shown, type;
        std::size_t count = 0;
        RunDialog(dialog, "Save As", [&](HWND d) {
            if (!d)
                return;
            ::Sleep(300);
            shown = Text(::GetDlgItem(d, cmb13));
            type = Selected(::GetDlgItem(d, cmb1));
            count = ComboItems(::GetDlgItem(d, cmb1)).size();
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(count, 7u);
    }
    CCustomFileSaveDlg dialog(FALSE, nullptr, "scan.png");
    std::string after;
    RunDialog(dialog, "Save As", [&](HWND d) {
        if (!d)
            return;
        ::Sleep(300);
        ChooseType(d, 5); // Tagged Image File
        // No pause is needed: ChooseType sends its messages, so the dialog has handled them by the
        // time it returns.
        after = Text(::GetDlgItem(d, cmb13));
    });
    EXPECT_EQ(after, "scan.tif");

    CCustomFileSaveDlg open(TRUE, nullptr, "scan.png");
    std::vector<std::string> types;
    RunDialog(open, "Open", [&](HWND d) {
        if (!d)
            return;
        ::Sleep(300);
        types = ComboItems(::GetDlgItem(d, cmb1));
    });
    // One more than in the save form: All Files is offered for opening and comes last. ASSERT
    // guards the index 7 below.
    ASSERT_EQ(types.size(), 8u);
    EXPECT_EQ(types[0], "Windows Bitmap (*.bmp) (.bmp)");
    EXPECT_EQ(types[7], "All Files (*.*) (.bmp;.jpg;.pcx;.png;.tga;.tif;.wpg)");
}

TEST_F(FileDialogs, AddNewItemWantsANameAndTakesAnEmptyDescription) {
    CAddItemDialog dialog;
    // Both start as the opposite of what is expected, so a script that got no window can't pass by
    // accident.
    bool enabledBlank = true, enabledNamed = false;
    const INT_PTR result = RunDialog(dialog, "Add New Item", [&](HWND d) {
        if (!d)
            return;
        HWND name = ::GetDlgItem(d, 1051);
        ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("   "));
        ::Sleep(200);
        // Three spaces count as no name, so OK has to stay disabled.
        enabledBlank = ::IsWindowEnabled(::GetDlgItem(d, IDOK));
        ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("  Mileage "));
        ::Sleep(200);
        enabledNamed = ::IsWindowEnabled(::GetDlgItem(d, IDOK));
        PressOK(d);
    });
    EXPECT_FALSE(enabledBlank);
    EXPECT_TRUE(enabledNamed);
    EXPECT_EQ(result, IDOK);
    // The blanks around the typed "  Mileage " are gone from the result.
    EXPECT_EQ(std::string(dialog.m_strItemName), "Mileage");
    EXPECT_TRUE(dialog.m_strItemDescription.IsEmpty());
}

// A user in the machine's registry for as long as the holder lives. Creating the key needs write
// access to HKEY_LOCAL_MACHINE.
class UserKey {
public:
    UserKey(long id, const char* last, const char* first, const char* number) {
        m_key = "Software\\Darnovel\\Kelvarin\\Users\\" + std::to_string(id);
        HKEY key = nullptr;
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, m_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr);
        // REG_SZ data includes its terminator, so "T-77" is stored as 5 bytes.
        auto put = [&](const char* name, const char* value) {
            ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>(strlen(value) + 1));
        };
        put("User Last Name", last);
        put("User First Name", first);
        put("User ID", number);
        DWORD zero = 0;
        ::RegSetValueExA(key, "User Administrative", 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&zero), sizeof(zero));
        ::RegCloseKey(key);
    }
    ~UserKey() { ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_key.c_str()); }

private:
    std::string m_key;
};

TEST_F(FileDialogs, SelectUserPreselectsTheTechnicianElseGivesTheCurrentUser) {
    // Has to exist before the dialogs are built and until the last one closes, as the first case
    // looks for this user's row.
    UserKey user(9101, "Varga", "Ilona", "T-77");
    CUserInfo current;
    // The same expectation holds on a machine without a current user: the generic user takes that
    // place.
    if (!GetAppSettings()->ReadCurrentUserID(current))
        GetAppSettings()->GetGenericUser(current);
    // The first technician matches the registered user; the second matches nobody, so no row is
    // selected and the dialog is expected to answer with the current user.
    struct Case {
        const char *last, *first, *number;
        bool selected;
        std::string expectLast;
    } cases[] = {
        {"Varga", "Ilona", "T-77", true, "Varga"},
        {"Nobody", "At", "All", false, std::string(current.m_strLastName)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        CSelectUserDialog dialog;
        dialog.SetTechnician(c.last, c.first, c.number);
        // -1 tells a dialog that never showed from one that showed with no row selected.
        int selectedRows = -1;
        std::string selectedText;
        const INT_PTR result = RunDialog(dialog, "Select User", [&](HWND d) {
            if (!d)
                return;
            HWND list = ::GetDlgItem(d, 1095);
            ::Sleep(200);
            selectedRows = static_cast<int>(::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0));
            // A start of -1 begins the search before the first row, so row 0 can be found too; -1
            // comes back when no row is selected.
            int at = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
            if (at >= 0) {
                char text[256] = {};
                LVITEMA item{};
                item.iSubItem = 0;
                item.pszText = text;
                item.cchTextMax = sizeof(text);
                ::SendMessageA(list, LVM_GETITEMTEXTA, at, reinterpret_cast<LPARAM>(&item));
                selectedText = text;
            }
            // OK is pressed without touching the list, so the result comes from the preselection
            // or from the fallback alone.
            PressOK(d);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(selectedRows, c.selected ? 1 : 0);
        if (c.selected)
            EXPECT_EQ(selectedText, "Varga, Ilona [T-77]");
        EXPECT_EQ(std::string(dialog.GetLastName()), c.expectLast);
    }
}

} // namespace
