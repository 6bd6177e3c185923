// Times a program beside its yardsticks (tools/bench.sh), all started by
// CreateProcessW and closed with WM_CLOSE as a user would close them:
//
//     driver.exe <rounds> <rest-seconds> <program> <yardstick>... -- [arguments for all...]
//
//  - start-up: from CreateProcessW until the program's message loop first
//    waits for input with nothing left to do (WaitForInputIdle), and the CPU
//    time its process has used by then; medians of <rounds> starts, and the
//    first program's ratio to each of the others. The programs take turns,
//    and which goes first turns too, so that whatever the machine is doing
//    meanwhile weighs on all alike. One start of each before the timed
//    rounds warms the file cache;
//  - a selection change sent from another process: in each of those starts,
//    once the program is idle, the Down or Up key sent to its start list
//    (the upper one) and the window then painted up to date (RedrawWindow
//    with RDW_UPDATENOW), timed from here; the median of all changes;
//  - at rest: the CPU time and context switches of the program's process
//    over <rest-seconds> in which nothing happens, with the mouse pointer on
//    the start list, on the title bar and away from every window, for the
//    program and its first yardstick (0 seconds: not measured);
//  - closing: from WM_CLOSE to the end of the program's process, for the
//    program alone (started with the arguments, so "web" skips the closing
//    question), with nothing holding its settings file, and with the file
//    held open by this process without sharing from the moment the program
//    is idle until it has ended, as a backup tool or an editor might: the
//    program gives up on a held file after a bounded wait and still ends.
//
// The CPU time and the context switches are read from Linux's /proc for
// the process that Wine runs the program in (found by a marker argument
// added to its command line), summed over its threads; without Wine they
// are not measured. They are the program's own, not the Wine server's work
// for it. The mouse pointer is away from every window except where a rest
// measure puts it, so that no program starts with a control under it
// (Teekaja would show its hint, which the least programs have not).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SysUtils.h"

namespace {

constexpr int kChangesPerStart = 20;

struct Closing {
    DWORD ProcessId;
    int Posted;
};

BOOL CALLBACK CloseWindowsOf(HWND hwnd, LPARAM param)
{
    auto* c = reinterpret_cast<Closing*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == c->ProcessId && IsWindowVisible(hwnd)) {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        ++c->Posted;
    }
    return TRUE;
}

std::wstring Quote(const std::wstring& s)
{
    return s.find_first_of(L" \t") == std::wstring::npos ? s : L"\"" + s + L"\"";
}

std::string BaseName(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return vcl::ToUtf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

double Now()
{
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ------------------------------------------------------------ /proc

// Linux's /proc as a Windows path, or empty when not under Wine.
std::wstring ProcFolder()
{
    using DosFileName = wchar_t*(CDECL*)(const char* unixPath);
    static const std::wstring folder = [] {
        const auto dosName = reinterpret_cast<DosFileName>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        wchar_t* name = dosName ? dosName("/proc") : nullptr;
        std::wstring f = name ? name : L"";
        HeapFree(GetProcessHeap(), 0, name);
        return f;
    }();
    return folder;
}

std::string ReadSmallFile(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(h);
    return text;
}

std::vector<std::wstring> NumberedEntries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (found.cFileName[0] >= L'0' && found.cFileName[0] <= L'9')
            names.push_back(found.cFileName);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

// The /proc folder of the Linux process whose command line holds `marker`.
std::wstring ProcessFolder(const std::string& marker)
{
    const std::wstring proc = ProcFolder();
    if (proc.empty())
        return {};
    for (const std::wstring& pid : NumberedEntries(proc)) {
        const std::wstring folder = proc + L"\\" + pid;
        if (ReadSmallFile(folder + L"\\cmdline").find(marker) != std::string::npos)
            return folder;
    }
    return {};
}

struct Usage {
    double CpuMs = 0;            // on a processor, all threads
    long long Switches = 0;      // voluntary and involuntary, all threads
    bool Known = false;
};

long long FieldAfter(const std::string& text, const char* name)
{
    const std::size_t at = text.find(name);
    return at == std::string::npos ? 0 : std::atoll(text.c_str() + at + std::strlen(name));
}

// Summed over the threads that live now: a thread that has ended took its
// share with it (Wine's programs here run on one thread).
Usage UsageOf(const std::wstring& folder)
{
    Usage u;
    if (folder.empty())
        return u;
    for (const std::wstring& tid : NumberedEntries(folder + L"\\task")) {
        const std::wstring task = folder + L"\\task\\" + tid;
        const std::string schedstat = ReadSmallFile(task + L"\\schedstat");
        const std::string status = ReadSmallFile(task + L"\\status");
        if (schedstat.empty() || status.empty())
            continue;
        u.CpuMs += static_cast<double>(std::atoll(schedstat.c_str())) / 1e6;
        u.Switches += FieldAfter(status, "\nvoluntary_ctxt_switches:") + FieldAfter(status, "nonvoluntary_ctxt_switches:");
        u.Known = true;
    }
    return u;
}

// ------------------------------------------------------------ programs

// One started program, closed as a user would close it when it goes.
class Started {
public:
    Started(const std::wstring& program, const std::wstring& arguments)
    {
        static int count = 0;
        marker_ = "teekaja-bench-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
        std::wstring commandLine = Quote(program) + arguments + L" " + std::wstring(marker_.begin(), marker_.end());
        STARTUPINFOW si{};
        si.cb = sizeof si;
        const double t0 = Now();
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi_))
            return;
        idle_ = WaitForInputIdle(pi_.hProcess, 60000) == 0;
        startMs_ = Now() - t0;
        if (idle_)
            folder_ = ProcessFolder(marker_);
    }
    ~Started() { Close(); }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Closes the program as a user would and waits for it to end; the
    // milliseconds from WM_CLOSE to the end of its process.
    double Close()
    {
        if (!pi_.hProcess)
            return -1;
        const double t0 = Now();
        // The window may take a moment to be listed.
        Closing closing{pi_.dwProcessId, 0};
        for (int i = 0; i < 100 && closing.Posted == 0; ++i) {
            EnumWindows(&CloseWindowsOf, reinterpret_cast<LPARAM>(&closing));
            if (closing.Posted == 0)
                Sleep(20);
        }
        if (WaitForSingleObject(pi_.hProcess, 30000) != WAIT_OBJECT_0) {
            std::fprintf(stderr, "a program did not end after WM_CLOSE; terminated\n");
            TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, 10000);
        }
        const double ms = Now() - t0;
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
        pi_ = {};
        return ms;
    }

    bool Idle() const { return idle_; }
    double StartMs() const { return startMs_; }
    Usage UsageNow() const { return UsageOf(folder_); }

    HWND MainWindow() const
    {
        struct Search {
            DWORD pid;
            HWND found;
        } search{pi_.dwProcessId, nullptr};
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == s->pid && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
                    s->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // The upper drop-down list of the main window.
    HWND StartList() const
    {
        struct Search {
            HWND found;
            LONG top;
        } search{nullptr, 0};
        EnumChildWindows(
            MainWindow(),
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                wchar_t cls[32] = {};
                GetClassNameW(w, cls, 32);
                RECT r{};
                GetWindowRect(w, &r);
                if (lstrcmpiW(cls, L"ComboBox") == 0 && (!s->found || r.top < s->top)) {
                    s->found = w;
                    s->top = r.top;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

private:
    PROCESS_INFORMATION pi_{};
    std::string marker_;
    std::wstring folder_;
    bool idle_ = false;
    double startMs_ = -1;
};

POINT Away()
{
    return {GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1,
            GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1};
}

// Milliseconds for each of `count` selection changes of the program's start
// list, each until the window is painted up to date.
std::vector<double> TimeChanges(const Started& p, int count)
{
    std::vector<double> times;
    HWND window = p.MainWindow();
    HWND list = p.StartList();
    if (!window || !list)
        return times;
    for (int i = 0; i < count; ++i) {
        const double t0 = Now();
        SendMessageW(list, WM_KEYDOWN, i % 2 ? VK_UP : VK_DOWN, 0);
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        times.push_back(Now() - t0);
    }
    return times;
}

struct Place {
    const char* Name;
    POINT (*Where)(const Started& p);
};

const Place kPlaces[] = {
    {"on the start list",
     [](const Started& p) {
         RECT r{};
         GetWindowRect(p.StartList(), &r);
         return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
     }},
    {"on the title bar",
     [](const Started& p) {
         TITLEBARINFO info{};
         info.cbSize = sizeof info;
         GetTitleBarInfo(p.MainWindow(), &info);
         const RECT& r = info.rcTitleBar;
         return POINT{r.left + (r.right - r.left) / 3, (r.top + r.bottom) / 2};
     }},
    {"away", [](const Started&) { return Away(); }},
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::wstring> programs;
    std::wstring arguments;
    int i = 3;
    for (; i < argc && std::wstring(argv[i]) != L"--"; ++i)
        programs.push_back(argv[i]);
    for (++i; i < argc; ++i)
        arguments += L" " + Quote(argv[i]);
    if (argc < 3 || programs.size() < 2) {
        std::fprintf(stderr, "usage: driver <rounds> <rest-seconds> <program> <yardstick>... -- [arguments...]\n");
        return 2;
    }
    const int rounds = std::max(1, _wtoi(argv[1]));
    const int restSeconds = std::max(0, _wtoi(argv[2]));
    const std::size_t n = programs.size();
    SetCursorPos(Away().x, Away().y);

    for (const std::wstring& p : programs)
        if (!Started(p, arguments).Idle()) {
            std::fprintf(stderr, "%s did not start or never became idle\n", BaseName(p).c_str());
            return 1;
        }

    std::vector<std::vector<double>> times(n), cpu(n), changes(n);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t which = (static_cast<std::size_t>(round) + k) % n;
            const Started p(programs[which], arguments);
            if (!p.Idle()) {
                std::fprintf(stderr, "%s did not start or never became idle\n", BaseName(programs[which]).c_str());
                return 1;
            }
            times[which].push_back(p.StartMs());
            const Usage u = p.UsageNow();
            if (u.Known)
                cpu[which].push_back(u.CpuMs);
            for (double ms : TimeChanges(p, kChangesPerStart))
                changes[which].push_back(ms);
        }
    }

    std::printf("start-up to the first idle message loop, median of %d starts each (wall time; CPU time of the "
                "program's process by then):\n",
                rounds);
    std::vector<double> medians;
    for (std::size_t k = 0; k < n; ++k) {
        medians.push_back(Median(times[k]));
        const auto [lo, hi] = std::minmax_element(times[k].begin(), times[k].end());
        std::printf("  %-22s %7.1f ms  (min %.1f, max %.1f)", BaseName(programs[k]).c_str(), medians[k], *lo, *hi);
        if (cpu[k].size() == times[k].size())
            std::printf("   CPU %6.1f ms", Median(cpu[k]));
        std::printf("\n");
    }
    // Beside the ratio of the medians, the median of the ratios within each
    // round: the programs of one round run close together in time, so it
    // sways less with the load of a busy machine.
    auto ratios = [&](const std::vector<std::vector<double>>& v, std::size_t k) {
        std::vector<double> r;
        for (int round = 0; round < rounds; ++round)
            r.push_back(v[0][static_cast<std::size_t>(round)] / v[k][static_cast<std::size_t>(round)]);
        return Median(r);
    };
    for (std::size_t k = 1; k < n; ++k) {
        std::printf("  ratio %s / %s: %.3f  (median of the rounds' own ratios %.3f)", BaseName(programs[0]).c_str(),
                    BaseName(programs[k]).c_str(), medians[0] / medians[k], ratios(times, k));
        if (cpu[0].size() == times[0].size() && cpu[k].size() == times[k].size())
            std::printf("; CPU %.3f (%.3f)", Median(cpu[0]) / Median(cpu[k]), ratios(cpu, k));
        std::printf("\n");
    }

    std::printf("a selection change sent from another process (Down or Up to the start list, then the window "
                "painted), median of %d changes each:\n",
                rounds * kChangesPerStart);
    for (std::size_t k = 0; k < n; ++k) {
        if (changes[k].empty()) {
            std::printf("  %-22s (no drop-down list found)\n", BaseName(programs[k]).c_str());
            continue;
        }
        const auto [lo, hi] = std::minmax_element(changes[k].begin(), changes[k].end());
        std::printf("  %-22s %7.2f ms  (min %.2f, max %.2f)\n", BaseName(programs[k]).c_str(), Median(changes[k]),
                    *lo, *hi);
    }
    if (!changes[0].empty() && !changes[1].empty())
        std::printf("  %s - %s: %+.2f ms\n", BaseName(programs[0]).c_str(), BaseName(programs[1]).c_str(),
                    Median(changes[0]) - Median(changes[1]));

    // Closing, nothing held and the settings file held: a few closes each,
    // the program alone (the yardsticks keep no file to wait for).
    {
        const std::wstring& program = programs[0];
        const std::wstring settings = program.substr(0, program.find_last_of(L"\\/") + 1) + L"Ranvik.ini";
        constexpr int kCloses = 5;
        std::printf("closing (WM_CLOSE to the end of the process), median of %d closes of %s:\n", kCloses,
                    BaseName(program).c_str());
        for (const bool held : {false, true}) {
            std::vector<double> closes;
            for (int c = 0; c < kCloses; ++c) {
                Started p(program, arguments);
                if (!p.Idle()) {
                    std::fprintf(stderr, "%s did not start or never became idle\n", BaseName(program).c_str());
                    return 1;
                }
                HANDLE file = INVALID_HANDLE_VALUE;
                if (held)
                    file = CreateFileW(settings.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
                closes.push_back(p.Close());
                if (file != INVALID_HANDLE_VALUE)
                    CloseHandle(file);
            }
            const auto [lo, hi] = std::minmax_element(closes.begin(), closes.end());
            std::printf("  %-40s %7.1f ms  (min %.1f, max %.1f)\n",
                        held ? "the settings file held by another program" : "nothing holding the settings file",
                        Median(closes), *lo, *hi);
        }
    }

    if (restSeconds == 0)
        return 0;
    if (ProcFolder().empty()) {
        std::printf("at rest: not measured (no /proc to read outside Wine)\n");
        return 0;
    }
    std::printf("at rest for %d s, after 1 s to settle (CPU time and context switches of the program's process):\n",
                restSeconds);
    for (const Place& place : kPlaces) {
        std::printf("  pointer %-18s", place.Name);
        for (std::size_t k = 0; k < 2; ++k) {
            const Started p(programs[k], arguments);
            if (!p.Idle()) {
                std::fprintf(stderr, "%s did not start or never became idle\n", BaseName(programs[k]).c_str());
                return 1;
            }
            const POINT at = place.Where(p);
            SetCursorPos(at.x, at.y);
            Sleep(1000);
            const Usage before = p.UsageNow();
            Sleep(static_cast<DWORD>(restSeconds) * 1000);
            const Usage after = p.UsageNow();
            SetCursorPos(Away().x, Away().y);
            std::printf("  %s %.1f ms, %lld switches;", BaseName(programs[k]).c_str(), after.CpuMs - before.CpuMs,
                        after.Switches - before.Switches);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
