// The selection store as the main window uses it: the settings file
// "Ranvik.ini" beside the program, restored at start and saved at close.
//
// The tests here use the Ranvik.ini beside this test program (a lock keeps
// other test programs in this folder away from it while they run); each test
// creates and removes that file itself. Some tests start a copy of this
// program elsewhere to see what a program file sees of its own path and
// arguments (that copy runs Probe() instead of the tests), or to kill it
// while it saves.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Handles.h"
#include "IniFiles.h"
#include "SelectionStore.h"
#include "SysUtils.h"
#include "System.h"
#include "Towns.h"
#include "ini_one_key.h"
#include "process_support.h"
#include "settings_test_support.h"

// Lack of memory on demand: while it is on, every allocation of a megabyte
// or more fails, as on a machine that has run out of memory.
std::atomic<bool> gLargeAllocationsFail{false};

void* operator new(std::size_t size)
{
    if (gLargeAllocationsFail && size >= (1u << 20))
        throw std::bad_alloc();
    if (void* p = HeapAlloc(GetProcessHeap(), 0, size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

using test_files::ReadBytes;
using vcl::ParamCount;
using vcl::ParamStr;
using test_files::TempFolder;
using test_gui::Utf8;
using test_files::WriteBytes;

constexpr wchar_t kProbeVariable[] = L"TEEKAJA_PROBE_OUTPUT";
constexpr wchar_t kSaveLoopVariable[] = L"TEEKAJA_SAVE_LOOP";
constexpr wchar_t kCloseSavesVariable[] = L"TEEKAJA_CLOSE_SAVES";

std::wstring OwnPath()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

std::wstring OwnFolder()
{
    const std::wstring path = OwnPath();
    return path.substr(0, path.rfind(L'\\') + 1);
}

// One setting at a time in the settings file beside the program, for the
// cases about a single key. The main window reads and saves its pair at once
// (RestoreTowns, SaveChosenTowns).

// The integer stored under `key` in `section`, or `def` when there is no
// usable value.
std::int32_t IniGetIntegerValue(const std::wstring& section, const std::wstring& key, std::int32_t def)
{
    return test_ini::ReadInteger(vcl::TIniFile(PrKataloog() + SettingsFileName), section, key, def);
}

// Stores `value` under `key` in `section`: true when it was written, false
// when the write could not be made. Anything else (lack of memory) is no
// failed write and goes on, as it does from the program's own saves.
bool IniSetIntegerValue(const std::wstring& section, const std::wstring& key, std::int32_t value)
{
    vcl::TIniFile ini(PrKataloog() + SettingsFileName);
    try {
        test_ini::WriteInteger(ini, section, key, value);
        return true;
    } catch (const vcl::EIniFileException&) {
        return false;
    }
}

// ---- The copy's side --------------------------------------------------------

// The saves of one close, as the main window makes them (before its closing
// question, and as it goes), sharing one wait: "<wait ms>|<event>". The
// event is set as the saves begin; the pair they save differs from the one
// the start found, so that each of them tries.
int CloseSaves(const std::wstring& job)
{
    const std::size_t bar = job.find(L'|');
    if (bar == std::wstring::npos)
        return 2;
    SaveWait wait{static_cast<std::uint32_t>(std::wcstoul(job.c_str(), nullptr, 10))};
    const vcl::HandleGuard begun(OpenEventW(EVENT_MODIFY_STATE, FALSE, job.substr(bar + 1).c_str()));
    if (!begun.Valid())
        return 2;
    const TownPair restored{3, 17};
    SetEvent(begun.Get());
    const bool first = SaveChosenTowns(restored, 5, 6, wait);
    const bool second = SaveChosenTowns(restored, 5, 6, wait);
    // Neither saved: the file was held all through.
    return first || second ? 1 : 0;
}

// Writes what the copy sees, one item a line, as UTF-16, then saves a town
// index so the caller can see which settings file the copy uses.
int Probe(const std::wstring& output)
{
    std::wstring report = ParamStr(0) + L"\n" + PrKataloog() + L"\n" + std::to_wstring(ParamCount()) + L"\n";
    for (int i = 1; i <= ParamCount() + 1; ++i)
        report += L"[" + ParamStr(i) + L"]\n";
    report += IniSetIntegerValue(L"Ranvik", L"Start", 7) ? L"saved\n" : L"not saved\n";
    const vcl::HandleGuard file(
        CreateFileW(output.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return 2;
    DWORD wrote = 0;
    WriteFile(file.Get(), report.data(), static_cast<DWORD>(report.size() * sizeof(wchar_t)), &wrote, nullptr);
    return 0;
}

// ---- The caller's side ------------------------------------------------------

std::vector<std::wstring> Lines(const std::string& utf16)
{
    std::wstring text(utf16.size() / sizeof(wchar_t), L'\0');
    memcpy(text.data(), utf16.data(), text.size() * sizeof(wchar_t));
    std::vector<std::wstring> lines;
    for (std::size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Copies this program to `program` and runs it with `arguments` (the command
// line after the program name); returns the lines of its report.
std::vector<std::wstring> RunCopy(const std::wstring& program, const std::wstring& arguments,
                                  const std::wstring& report)
{
    if (!CopyFileW(OwnPath().c_str(), program.c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy the test program to " << Utf8(program) << ", error " << GetLastError();
        return {};
    }
    SetEnvironmentVariableW(kProbeVariable, report.c_str());
    const std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const bool started = test_process::StartProcess(program, commandLine, nullptr, -1, process);
    const DWORD startError = GetLastError();
    SetEnvironmentVariableW(kProbeVariable, nullptr);
    if (!started) {
        ADD_FAILURE() << "cannot start " << Utf8(program) << ", error " << startError;
        return {};
    }
    // A safety net only: the copy finishes at once, but a hung copy must not
    // outlive the test.
    DWORD exitCode = 1;
    if (!test_process::WaitForExit(process.hProcess, 45000, &exitCode))
        ADD_FAILURE() << "the copy did not finish";
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u) << "the copy failed";
    return Lines(ReadBytes(report));
}

std::string Show(const std::vector<std::wstring>& lines)
{
    std::string out;
    for (const std::wstring& l : lines)
        out += "\n  " + Utf8(l);
    return out;
}

// The Ranvik.ini beside this test program, absent before and after each test.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { test_files::RemoveAll(path_); }
    void TearDown() override { test_files::RemoveAll(path_); }

    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_ = OwnFolder() + L"Ranvik.ini";
};

TEST_F(SettingsFile, ProgramDirectoryIsTheFolderOfTheProgramFile)
{
    EXPECT_EQ(PrKataloog(), OwnFolder());
    EXPECT_EQ(ParamStr(0), OwnPath());
    const std::wstring dir = PrKataloog();
    ASSERT_GE(dir.size(), 2u);
    EXPECT_EQ(dir.back(), L'\\');
    EXPECT_NE(dir[dir.size() - 2], L'\\') << Utf8(dir);
}

TEST_F(SettingsFile, NoFileGivesTallinnAndTartu)
{
    EXPECT_EQ(RestoreTowns().Start, 46);
    EXPECT_EQ(RestoreTowns().End, 49);
    const TownPair pair = RestoreTowns();
    EXPECT_TRUE(pair.Start == 46 && pair.End == 49) << "expected the pair 46/49, got " << pair.Start << "/" << pair.End;
    EXPECT_FALSE(test_files::Exists(Path())) << "a read created the file";
}

TEST_F(SettingsFile, RestoresEachTownOnItsOwn)
{
    struct Case { std::string file; std::int32_t start, end; };
    const Case cases[] = {
        {"[Ranvik]\r\nStart=58\r\nEnd=0\r\n", 58, 0},
        {"[Ranvik]\r\nStart=0\r\nEnd=58\r\n", 0, 58},
        {"[Ranvik]\r\nStart=59\r\nEnd=12\r\n", 46, 12},
        {"[Ranvik]\r\nStart=-1\r\nEnd=12\r\n", 46, 12},
        {"[Ranvik]\r\nStart=500\r\nEnd=-7\r\n", 46, 49},
        {"[Ranvik]\r\nStart=12\r\n", 12, 49},
        {"[Ranvik]\r\nEnd=12\r\n", 46, 12},
        {"[Other]\r\nStart=12\r\nEnd=13\r\n", 46, 49},
        {"[RANVIK]\r\nSTART=12\r\nend=13\r\n", 12, 13},
        // The file's text goes through the integer rules (tested with the
        // rules themselves) before the range is judged: hex that reads as
        // -1 is out of range; a text that is no integer gives the default.
        {"[Ranvik]\r\nStart=$c\r\n", 12, 49},
        {"[Ranvik]\r\nStart=$FFFFFFFF\r\n", 46, 49},
        {"[Ranvik]\r\nStart=4294967308\r\n", 46, 49},     // 12 plus 2^32
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(Path(), c.file));
        // Both at once, from one reading of the file, as the main window restores them.
        const TownPair pair = RestoreTowns();
        EXPECT_TRUE(pair.Start == c.start && pair.End == c.end)
            << "file " << ::testing::PrintToString(c.file) << ": expected the pair " << c.start << "/" << c.end
            << ", got " << pair.Start << "/" << pair.End;
    }
}

TEST_F(SettingsFile, FirstSaveWritesThreeLines)
{
    EXPECT_TRUE(IniSetIntegerValue(L"Ranvik", L"Start", 46));
    EXPECT_TRUE(IniSetIntegerValue(L"Ranvik", L"End", 49));
    EXPECT_EQ(ReadBytes(Path()), "[Ranvik]\r\nStart=46\r\nEnd=49\r\n");

    test_files::RemoveAll(Path());
    EXPECT_TRUE(SaveTowns(46, 49));
    EXPECT_EQ(ReadBytes(Path()), "[Ranvik]\r\nStart=46\r\nEnd=49\r\n") << "the pair saved at once";
}

TEST_F(SettingsFile, SavedPairKeepsEverythingElseAndFailsQuietly)
{
    ASSERT_TRUE(WriteBytes(Path(), "; mine\r\n[RANVIK]\r\nEnd = 3\r\n[Other]\r\nStart=1\r\n"));
    EXPECT_TRUE(SaveTowns(58, 0));
    EXPECT_EQ(ReadBytes(Path()), "; mine\r\n[RANVIK]\r\nEnd = 0\r\nStart=58\r\n[Other]\r\nStart=1\r\n");
    EXPECT_EQ(RestoreTowns().Start, 58);
    EXPECT_EQ(RestoreTowns().End, 0);

    const std::string content = ReadBytes(Path());
    {
        test_files::HeldOpen other(Path());
        EXPECT_FALSE(SaveTowns(1, 2, 50)) << "a file held open with no sharing";
    }
    EXPECT_EQ(ReadBytes(Path()), content);
}

TEST_F(SettingsFile, SavedPairIsRestored)
{
    struct Case { std::int32_t start, end; };
    for (const Case c : {Case{0, 58}, Case{58, 0}, Case{27, 26}}) {
        ASSERT_TRUE(IniSetIntegerValue(SettingsSection, StartKey, c.start));
        ASSERT_TRUE(IniSetIntegerValue(SettingsSection, EndKey, c.end));
        EXPECT_EQ(RestoreTowns().Start, c.start);
        EXPECT_EQ(RestoreTowns().End, c.end);
        EXPECT_EQ(IniGetIntegerValue(SettingsSection, StartKey, -5), c.start);
    }
    EXPECT_EQ(ReadBytes(Path()), "[Ranvik]\r\nStart=27\r\nEnd=26\r\n");
}

TEST_F(SettingsFile, NoSelectionIsSavedAndThenGivesTheDefault)
{
    EXPECT_TRUE(IniSetIntegerValue(L"Ranvik", L"Start", -1));
    EXPECT_EQ(ReadBytes(Path()), "[Ranvik]\r\nStart=-1\r\n");
    EXPECT_EQ(IniGetIntegerValue(L"Ranvik", L"Start", 46), -1);
    EXPECT_EQ(RestoreTowns().Start, 46);
}

// A list that another program has left with no selection names no town:
// the close saves no key for it, and the other list's town alone. Nothing
// at all when neither list has a selection, nor, when the start could not
// read the file, for a list still showing what the start showed.
TEST_F(SettingsFile, AListWithNoSelectionSavesNoKey)
{
    const std::string saved = "[Ranvik]\r\nStart=3\r\nEnd=17\r\n";
    struct Case { const char* name; TownPair restored; std::int32_t start, end; std::string after; };
    const Case cases[] = {
        {"no start town", {3, 17}, -1, 20, "[Ranvik]\r\nStart=3\r\nEnd=20\r\n"},
        {"no end town", {3, 17}, 20, -1, "[Ranvik]\r\nStart=20\r\nEnd=17\r\n"},
        {"neither", {3, 17}, -1, -1, saved},
        {"no start town, the end as the unreadable start showed it", {46, 49, true}, -1, 49, saved},
        {"no start town, another end picked after an unreadable start", {46, 49, true}, -1, 5,
         "[Ranvik]\r\nStart=3\r\nEnd=5\r\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(Path(), saved));
        SaveWait wait;
        EXPECT_TRUE(SaveChosenTowns(c.restored, c.start, c.end, wait)) << c.name;
        const std::string after = ReadBytes(Path());
        EXPECT_EQ(after, c.after) << c.name;
    }
}

TEST_F(SettingsFile, SaveKeepsEverythingElse)
{
    const std::string before =
        "; Teekaja\r\n"
        "\r\n"
        "[Window]\n"
        "  Left = 100  \n"
        "\n"
        "[ranvik]\r\n"
        "START = 3\r\n"
        "Note=kept\r\n"
        "\r\n"
        "; the end\r\n"
        "[Last]\r\n"
        "x=\"y\"";
    const std::string after =
        "; Teekaja\r\n"
        "\r\n"
        "[Window]\n"
        "  Left = 100  \n"
        "\n"
        "[ranvik]\r\n"
        "START = 46\r\n"
        "Note=kept\r\n"
        "End=49\r\n"
        "\r\n"
        "; the end\r\n"
        "[Last]\r\n"
        "x=\"y\"";
    ASSERT_TRUE(WriteBytes(Path(), before));
    EXPECT_TRUE(IniSetIntegerValue(L"Ranvik", L"Start", 46));
    EXPECT_TRUE(IniSetIntegerValue(L"Ranvik", L"End", 49));
    EXPECT_EQ(ReadBytes(Path()), after);
}

TEST_F(SettingsFile, FailedSaveReturnsFalseAndChangesNothing)
{
    ASSERT_TRUE(CreateDirectoryW(Path().c_str(), nullptr));
    EXPECT_FALSE(IniSetIntegerValue(L"Ranvik", L"Start", 12)) << "a folder in place of the file";
    EXPECT_TRUE(test_files::IsFolder(Path()));
    EXPECT_EQ(RestoreTowns().Start, 46);
    test_files::RemoveAll(Path());

    const std::string content = "[Ranvik]\r\nStart=3\r\nEnd=4\r\n";
    ASSERT_TRUE(WriteBytes(Path(), content));
    {
        test_files::HeldOpen other(Path());
        EXPECT_FALSE(IniSetIntegerValue(L"Ranvik", L"Start", 12)) << "a file held open with no sharing";
        EXPECT_FALSE(IniSetIntegerValue(L"Ranvik", L"End", 13)) << "a file held open with no sharing";
    }
    EXPECT_EQ(ReadBytes(Path()), content);
    EXPECT_EQ(RestoreTowns().Start, 3);
    EXPECT_EQ(RestoreTowns().End, 4);
}

// Another program holds the settings file as the program starts: the start
// waits for it a little, and finds the pair once it lets go. One that holds
// it all through the start leaves the defaults on show, and they are saved
// at close only when the user picked other towns: the saved pair is not
// thrown away for a pair the user never chose. A missing file is a first
// start, and its defaults are saved.
TEST_F(SettingsFile, AFileHeldAtTheStartKeepsItsPairUnlessTheUserPicksAnother)
{
    const std::string saved = "[Ranvik]\r\nStart=3\r\nEnd=17\r\n";
    ASSERT_TRUE(WriteBytes(Path(), saved));
    {
        test_files::OtherProgramHolding other(L"none", Path(), 200);
        const TownPair restored = RestoreTowns(30000);   // as long as need be
        EXPECT_TRUE(restored.Start == 3 && restored.End == 17 && !restored.Unreadable)
            << "held for a moment: got " << restored.Start << "/" << restored.End
            << (restored.Unreadable ? " (unreadable)" : "");
    }

    struct Case { const char* name; std::int32_t start, end; std::string after; };
    const Case cases[] = {
        {"closed as it was", 46, 49, saved},
        {"another end town picked", 46, 5, "[Ranvik]\r\nStart=46\r\nEnd=5\r\n"},
        {"another start town picked", 0, 49, "[Ranvik]\r\nStart=0\r\nEnd=49\r\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(Path(), saved));
        TownPair restored{};
        {
            test_files::OtherProgramHolding other(L"none", Path());
            restored = RestoreTowns(50);
        }
        EXPECT_TRUE(restored.Start == 46 && restored.End == 49 && restored.Unreadable)
            << c.name << ": held all through the start: got " << restored.Start << "/" << restored.End
            << (restored.Unreadable ? " (unreadable)" : "");
        SaveWait wait;
        EXPECT_TRUE(SaveChosenTowns(restored, c.start, c.end, wait)) << c.name;
        EXPECT_EQ(ReadBytes(Path()), c.after) << c.name;
    }

    test_files::RemoveAll(Path());
    const TownPair first = RestoreTowns();
    EXPECT_FALSE(first.Unreadable) << "no file";
    SaveWait wait;
    EXPECT_TRUE(SaveChosenTowns(first, first.Start, first.End, wait));
    EXPECT_EQ(ReadBytes(Path()), "[Ranvik]\r\nStart=46\r\nEnd=49\r\n") << "a first start saves the defaults";
}

// Another program holds the file as the program closes: the close's saves
// wait for it, and it is saved once it lets go. One that keeps it makes
// them give up quietly, all the saves of one close within one wait: a save
// that finds the wait used up still makes one try.
TEST_F(SettingsFile, TheSavesOfACloseWaitForAHeldFileWithinOneWait)
{
    ASSERT_TRUE(WriteBytes(Path(), "[Ranvik]\r\nStart=3\r\nEnd=17\r\n"));
    const TownPair restored{3, 17};
    {
        test_files::OtherProgramHolding other(L"read", Path(), 200);
        SaveWait wait{30000};   // as long as need be
        EXPECT_TRUE(SaveChosenTowns(restored, 5, 6, wait)) << "held for a moment";
    }
    EXPECT_EQ(ReadBytes(Path()), "[Ranvik]\r\nStart=5\r\nEnd=6\r\n");

    test_files::OtherProgramHolding other(L"read", Path());
    SaveWait wait{100};
    EXPECT_FALSE(SaveChosenTowns(restored, 7, 8, wait)) << "held all through the wait";
    EXPECT_EQ(wait.LeftMs, 0u) << "the wait is used up";
    EXPECT_FALSE(SaveChosenTowns(restored, 7, 8, wait)) << "still held";
    other.LetGo();
    EXPECT_TRUE(SaveChosenTowns(restored, 7, 8, wait)) << "no wait left, and the file free";
    EXPECT_EQ(ReadBytes(Path()), "[Ranvik]\r\nStart=7\r\nEnd=8\r\n");
}

// Only a write that could not be made is a failed save; lack of memory is
// no such thing, and goes on to the caller (whose handler reports it).
TEST_F(SettingsFile, LackOfMemoryIsNoFailedSave)
{
    // Large enough that reading it takes a megabyte.
    std::string large = "[Ranvik]\r\nStart=3\r\nEnd=17\r\n;";
    large.resize(2u << 20, 'x');
    ASSERT_TRUE(WriteBytes(Path(), large));
    gLargeAllocationsFail = true;
    bool saveThrew = false;
    bool setThrew = false;
    try {
        SaveTowns(1, 2);
    } catch (const std::bad_alloc&) {
        saveThrew = true;
    }
    try {
        IniSetIntegerValue(SettingsSection, StartKey, 1);
    } catch (const std::bad_alloc&) {
        setThrew = true;
    }
    gLargeAllocationsFail = false;
    EXPECT_TRUE(saveThrew) << "SaveTowns";
    EXPECT_TRUE(setThrew) << "IniSetIntegerValue";
    EXPECT_TRUE(ReadBytes(Path()) == large) << "the file changed";
}

// A program file under another name keeps its settings in "Ranvik.ini"
// beside itself. The folder has a blank and a non-ASCII letter in its name,
// and the program's path is close to the 260 characters a program can be
// started from (Wine starts none from a longer path).
TEST(ProgramCopy, OtherNameUsesRanvikIni)
{
    TempFolder temp;
    const std::wstring named = temp / L"Teekaja J\u00f5geva ";
    const std::wstring folder = named + std::wstring(250 - named.size() - 10, L'x');
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << "error " << GetLastError();
    const std::wstring program = folder + L"\\Other.exe";
    ASSERT_EQ(program.size(), 250u);

    const std::vector<std::wstring> lines = RunCopy(program, L"web \"two words\" x\"y z\"", temp / L"report.txt");
    const std::vector<std::wstring> expected = {
        program, folder + L"\\", L"3", L"[web]", L"[two words]", L"[xy z]", L"[]", L"saved",
    };
    EXPECT_EQ(lines, expected) << "expected:" << Show(expected) << "\ngot:" << Show(lines);
    EXPECT_EQ(ReadBytes(folder + L"\\Ranvik.ini"), "[Ranvik]\r\nStart=7\r\n");
    EXPECT_FALSE(test_files::Exists(folder + L"\\Other.ini"));
}

TEST(ProgramCopy, NoArguments)
{
    TempFolder temp;
    const std::wstring program = temp / L"Ranvik.exe";
    const std::vector<std::wstring> lines = RunCopy(program, L"", temp / L"report.txt");
    const std::vector<std::wstring> expected = {program, temp.Path() + L"\\", L"0", L"[]", L"saved"};
    EXPECT_EQ(lines, expected) << "expected:" << Show(expected) << "\ngot:" << Show(lines);
}

// A close while another program holds the settings file all through: its
// saves give up within their one wait, so the process ends within that wait
// and a margin for starting and ending, however many saves the close makes;
// the file keeps the pair it had. (Each save waiting on its own would take
// twice the wait, and, waiting the full close wait each, longer still.)
TEST(ProgramCopy, ACloseWithTheFileHeldEndsWithinItsWait)
{
    constexpr DWORD kWaitMs = 1500;
    constexpr DWORD kMarginMs = 1000;
    TempFolder temp;
    const std::wstring program = temp / L"Ranvik.exe";
    const std::wstring ini = temp / L"Ranvik.ini";
    ASSERT_TRUE(CopyFileW(OwnPath().c_str(), program.c_str(), FALSE)) << "error " << GetLastError();
    const std::string pair = "[Ranvik]\r\nStart=3\r\nEnd=17\r\n";
    ASSERT_TRUE(WriteBytes(ini, pair));
    test_files::OtherProgramHolding other(L"none", ini);
    ASSERT_TRUE(other.Holding());

    const std::wstring eventName = L"Local\\teekaja-close-saves-" + std::to_wstring(GetCurrentProcessId());
    const vcl::HandleGuard begun(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(begun.Valid());
    SetEnvironmentVariableW(kCloseSavesVariable, (std::to_wstring(kWaitMs) + L"|" + eventName).c_str());
    PROCESS_INFORMATION process{};
    const bool started = test_process::StartProcess(program, L"\"" + program + L"\"", nullptr, -1, process);
    SetEnvironmentVariableW(kCloseSavesVariable, nullptr);
    ASSERT_TRUE(started) << "cannot start the copy, error " << GetLastError();
    const vcl::HandleGuard processHandle(process.hProcess);
    const vcl::HandleGuard threadHandle(process.hThread);

    const HANDLE either[] = {begun.Get(), process.hProcess};
    ASSERT_EQ(WaitForMultipleObjects(2, either, FALSE, 30000), WAIT_OBJECT_0) << "the copy's saves never began";
    const ULONGLONG began = GetTickCount64();
    // Far beyond the budget, so that a close that overruns it is measured,
    // not cut short.
    DWORD exitCode = 0;
    const bool ended = test_process::WaitForExit(process.hProcess, 30000, &exitCode);
    const ULONGLONG took = GetTickCount64() - began;
    ASSERT_TRUE(ended) << "the copy did not end";
    EXPECT_EQ(exitCode, 0u) << "a save was made although the file was held all through";
    EXPECT_LE(took, kWaitMs + kMarginMs) << "the saves of one close took " << took << " ms with a wait of " << kWaitMs
                                         << " ms";
    other.LetGo();
    EXPECT_EQ(ReadBytes(ini), pair);
}

bool IsWholePair(const std::string& file)
{
    for (int town = 0; town < TownCount; ++town) {
        const std::string n = std::to_string(town);
        if (file == "[Ranvik]\r\nStart=" + n + "\r\nEnd=" + n + "\r\n")
            return true;
    }
    return false;
}

// A save killed at any moment leaves the pair saved before it or the new one,
// never one town of each; what a killed save left behind goes at the next
// save. The copy saves pairs of equal towns, one after the other, until it
// is killed.
TEST(ProgramCopy, ASaveKilledAtAnyMomentLeavesAWholePair)
{
    TempFolder temp;
    const std::wstring program = temp / L"Ranvik.exe";
    const std::wstring ini = temp / L"Ranvik.ini";
    ASSERT_TRUE(CopyFileW(OwnPath().c_str(), program.c_str(), FALSE)) << "error " << GetLastError();
    for (int kill = 1; kill <= 20; ++kill) {
        const std::string before = ReadBytes(ini);
        SetEnvironmentVariableW(kSaveLoopVariable, L"1");
        PROCESS_INFORMATION process{};
        const bool started = test_process::StartProcess(program, L"\"" + program + L"\"", nullptr, -1, process);
        SetEnvironmentVariableW(kSaveLoopVariable, nullptr);
        ASSERT_TRUE(started) << "cannot start the copy, error " << GetLastError();
        // Killed as soon as it has saved, at whatever point of a save it is then.
        const bool saved = test_gui::PumpUntil([&] { return ReadBytes(ini) != before; });
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        ASSERT_TRUE(saved) << "kill " << kill << ": the copy never saved";
        const std::string after = ReadBytes(ini);
        ASSERT_TRUE(IsWholePair(after)) << "kill " << kill << ": " << ::testing::PrintToString(after);
    }

    const std::string leftovers = test_files::Listing(temp.Path());
    const std::vector<std::wstring> lines = RunCopy(program, L"", temp / L"report.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), L"saved");
    EXPECT_EQ(test_files::Listing(temp.Path()), "Ranvik.exe|Ranvik.ini|report.txt")
        << "before the save: " << leftovers;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const wchar_t* output = _wgetenv(kProbeVariable))
        return Probe(output);
    if (const wchar_t* job = _wgetenv(kCloseSavesVariable))
        return CloseSaves(job);
    if (_wgetenv(kSaveLoopVariable))
        for (int town = 0;; town = (town + 1) % TownCount)
            SaveTowns(town, town);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
