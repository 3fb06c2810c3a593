// Time from process start to the main window shown and idle: Kelvarin.exe
// against a bare Win32 window, both under the same Wine in the same run.
// Prints each median and their ratio (the goal is under 3).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string WindowsPath(std::string p) {
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

struct Find {
    DWORD pid;
    HWND wnd;
};

BOOL CALLBACK FindVisible(HWND w, LPARAM param) {
    auto* f = reinterpret_cast<Find*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == f->pid && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
        f->wnd = w;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds to a visible top-level window and an idle message loop; -1 on time-out.
double TimeToIdle(const std::string& exe) {
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    std::string cmd = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    QueryPerformanceCounter(&t0);
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return -1;
    Find f{pi.dwProcessId, nullptr};
    for (int i = 0; i < 6000 && !f.wnd; ++i) {
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&f));
        if (!f.wnd)
            Sleep(5);
    }
    WaitForInputIdle(pi.hProcess, 30000);
    // An idle loop answers a sent message at once.
    DWORD_PTR answer = 0;
    if (f.wnd)
        SendMessageTimeoutA(f.wnd, WM_NULL, 0, 0, SMTO_BLOCK, 30000, &answer);
    QueryPerformanceCounter(&t1);
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Sleep(300); // let the ended instance's single-instance name go
    return f.wnd ? 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) /
                       static_cast<double>(freq.QuadPart)
                 : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // A second argument names another Kelvarin.exe (a build to compare with).
    std::string kelvarin = WindowsPath(argc > 2 ? argv[2] : KELVARIN_EXE_PATH);
    std::string bare = WindowsPath(BARE_WINDOW_EXE_PATH);
    TimeToIdle(bare); // warm the wineserver and the file cache
    TimeToIdle(kelvarin);
    std::vector<double> k, b;
    for (int i = 0; i < runs; ++i) {
        b.push_back(TimeToIdle(bare));
        k.push_back(TimeToIdle(kelvarin));
    }
    double mk = Median(k), mb = Median(b);
    // Each pair ran back to back: the median of their ratios follows the
    // machine's speed as it drifts during the run.
    std::vector<double> pairs;
    for (size_t i = 0; i < k.size(); ++i)
        if (b[i] > 0 && k[i] > 0)
            pairs.push_back(k[i] / b[i]);
    std::printf("bare window   median %.1f ms over %d runs\n", mb, runs);
    std::printf("Kelvarin.exe  median %.1f ms over %d runs\n", mk, runs);
    std::printf("ratio %.2f (goal under 3), median of the pairs' ratios %.2f\n",
                mb > 0 ? mk / mb : -1.0, Median(pairs));
    return 0;
}
