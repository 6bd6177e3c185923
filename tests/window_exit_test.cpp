// Closing the program: the main window goes first, then the chosen pair is
// saved, then the question about the home page (unless the first argument is
// "web"), and the program ends. One question at a time, whatever else asks
// the program to close meanwhile. Also the log-off paths, a question never
// answered (the program killed while it is open), the first argument read
// from a real command line (a helper program run as a child process), and one
// run with the real message box answered the way a user would.
#include "program_fixture.h"

#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Distances.h"
#include "SelectionStore.h"
#include "System.h"
#include "Towns.h"
#include "process_support.h"

namespace {

constexpr wchar_t kQuestion[] = L"Kas soovid k\u00fclastada programmi kodulehte?";
constexpr int kStart = 3;
constexpr int kEnd = 17;

using test_gui::PumpUntil;
using test_gui::SendKey;
using test_gui::Utf8;

std::wstring IniPath()
{
    return PrKataloog() + SettingsFileName;
}

// The pair in the settings file, as a text for comparing and for messages.
std::string SavedPair()
{
    const std::wstring path = IniPath();
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return "nothing saved";
    const UINT start = GetPrivateProfileIntW(SettingsSection, StartKey, 999, path.c_str());
    const UINT end = GetPrivateProfileIntW(SettingsSection, EndKey, 999, path.c_str());
    return "Start=" + std::to_string(start) + " End=" + std::to_string(end);
}

const std::string kPairSaved = "Start=" + std::to_string(kStart) + " End=" + std::to_string(kEnd);

bool Ended()
{
    return vcl::Application->Terminated();
}

// The program as it runs: both windows, the main one shown, a pair chosen
// that differs from the defaults, no settings file yet.
class ExitPrompt : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        DropQuitMessage();
        DeleteFileW(IniPath().c_str());
        CreateForms();
        ASSERT_TRUE(ShowMainForm());
        Form1->ComboBox1->SetItemIndex(kStart);
        Form1->ComboBox2->SetItemIndex(kEnd);
        platform.WhileBoxOpen = [this] {
            savedWhileAsking = SavedPair();
            mainVisibleWhileAsking = IsWindowVisible(Form1->Handle()) != FALSE;
        };
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        DropQuitMessage();
        DeleteFileW(IniPath().c_str());
    }

    // The exit question, as the only box so far, exactly as the user sees it.
    void ExpectOneQuestion()
    {
        const auto boxes = platform.Of("MessageBox");
        ASSERT_EQ(boxes.size(), 1u) << "message boxes shown";
        EXPECT_EQ(boxes[0].Owner, nullptr) << "the box belongs to no window";
        EXPECT_EQ(boxes[0].Text, kQuestion);
        EXPECT_EQ(boxes[0].Caption, L"WEB");
        EXPECT_EQ(boxes[0].Type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION)) << "style";
        EXPECT_FALSE(boxes[0].MainWindowVisible) << "the main window is gone before the question comes";
        EXPECT_FALSE(mainVisibleWhileAsking) << "the main window is gone before the question comes";
    }

    // Yes hands the home page to the shell through the about dialog's web link.
    void ExpectHomePageOpened(bool opened)
    {
        const auto shell = platform.Of("ShellExecute");
        if (!opened) {
            EXPECT_TRUE(shell.empty()) << "nothing may be opened; first: " << (shell.empty() ? "" : Utf8(shell[0].Text));
            return;
        }
        ASSERT_EQ(shell.size(), 1u) << "hand-overs to the shell";
        EXPECT_EQ(shell[0].Text, std::wstring(about::HomePage) + L"/?visitor=Teekaja");
        EXPECT_EQ(shell[0].Show, SW_SHOWMAXIMIZED) << "the browser is asked for a maximised window";
        EXPECT_EQ(shell[0].Caption, L"open") << "verb";
        EXPECT_TRUE(shell[0].ParametersNull && shell[0].DirectoryNull);
        EXPECT_EQ(shell[0].Owner, frmAbout->Handle()) << "owner: the (hidden) about dialog";
        EXPECT_TRUE(IsWindow(shell[0].Owner));
        EXPECT_EQ(platform.Calls.front().Kind, "MessageBox") << "the question comes before the link";
        EXPECT_FALSE(IsWindowVisible(frmAbout->Handle())) << "opening the link must not show the about dialog";
    }

    std::string savedWhileAsking = "(never asked)";
    bool mainVisibleWhileAsking = true;
};

// ----------------------------------------------------- closing the window

struct CloseCase {
    const char* Name;
    const char* What;
    void (*Request)();
    int Answer;
    bool OpensHomePage;
};

const CloseCase kCloseCases[] = {
    {"CloseBox_Yes", "close box or system menu Close, answer Yes",
     [] { PostMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, IDYES, true},
    {"CloseBox_No", "close box or system menu Close, answer No",
     [] { PostMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, IDNO, false},
    {"AltF4_BoxClosed", "Alt+F4 keys, box closed without an answer",
     [] {
         SendKey(VK_MENU, true);
         SendKey(VK_F4, true);
         SendKey(VK_F4, false);
         SendKey(VK_MENU, false);
     },
     IDCANCEL, false},
    {"TaskbarClose_Yes", "WM_CLOSE as from the taskbar, answer Yes", [] { PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0); }, IDYES,
     true},
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.What;
}

class ExitPromptClosing : public ExitPrompt, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ExitPromptClosing, HidesTheWindowSavesAsksAndEnds)
{
    const CloseCase& c = GetParam();
    SCOPED_TRACE(c.What);
    platform.MessageBoxAnswer = c.Answer;
    ASSERT_EQ(SavedPair(), "nothing saved");

    c.Request();
    EXPECT_TRUE(PumpUntil(Ended)) << "the close must go on to the end whatever the answer";

    ASSERT_NO_FATAL_FAILURE(ExpectOneQuestion());
    ASSERT_NO_FATAL_FAILURE(ExpectHomePageOpened(c.OpensHomePage));
    EXPECT_EQ(savedWhileAsking, kPairSaved) << "the pair is on disk before the question comes";
    EXPECT_EQ(SavedPair(), kPairSaved);
    EXPECT_FALSE(IsWindowVisible(Form1->Handle()));
    EXPECT_FALSE(IsWindowVisible(frmAbout->Handle()));
}

INSTANTIATE_TEST_SUITE_P(Requests, ExitPromptClosing, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------ log-off, shut-down

TEST_F(ExitPrompt, LogOffSavesThePairAsksAndAgrees)
{
    platform.MessageBoxAnswer = IDYES;
    EXPECT_TRUE(QueryEndSession()) << "the program lets the session end";
    ASSERT_NO_FATAL_FAILURE(ExpectOneQuestion());
    ASSERT_NO_FATAL_FAILURE(ExpectHomePageOpened(true));
    EXPECT_EQ(savedWhileAsking, kPairSaved) << "the pair is on disk before the question comes";

    EndSession(true);
    EXPECT_TRUE(PumpUntil(Ended)) << "the program ends with the session";
    EXPECT_EQ(SavedPair(), kPairSaved);
    EXPECT_EQ(platform.Of("MessageBox").size(), 1u) << "asked once only";
    EXPECT_FALSE(IsWindowVisible(Form1->Handle()));
}

TEST_F(ExitPrompt, LogOffCalledOffBringsTheWindowBackAndTheProgramRunsOn)
{
    platform.MessageBoxAnswer = IDNO;
    EXPECT_TRUE(QueryEndSession());
    ASSERT_NO_FATAL_FAILURE(ExpectOneQuestion());

    EndSession(false);
    EXPECT_TRUE(test_gui::PumpUntil([] { return IsWindowVisible(Form1->Handle()) != FALSE; }))
        << "the main window did not come back";
    EXPECT_TRUE(test_gui::PumpUntilSettled());
    EXPECT_TRUE(IsWindowVisible(Form1->Handle())) << "the main window is back";
    EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
    EXPECT_FALSE(IsWindowVisible(frmAbout->Handle())) << "the about dialog stays hidden";
    EXPECT_FALSE(Ended()) << "the program runs on";
    EXPECT_EQ(SavedPair(), kPairSaved) << "saved at the log-off's question";
    EXPECT_EQ(Form1->ComboBox1->ItemIndex(), kStart);
    EXPECT_EQ(Form1->ComboBox2->ItemIndex(), kEnd);

    // It is the program as before: closing it later asks again and saves.
    PostMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntil(Ended));
    EXPECT_EQ(platform.Of("MessageBox").size(), 2u) << "asked at the log-off and again at the close";
    EXPECT_EQ(SavedPair(), kPairSaved);
}

// ------------------------------------------------ one question at a time
// Whatever asks the program to close while its question is open adds
// nothing: no second question, and the close goes on when it is answered.

struct SecondRequest {
    const char* Name;
    const char* What;
    void (*Request)();
};

const SecondRequest kSecondRequests[] = {
    {"CloseAgain", "WM_CLOSE again", [] { SendMessageW(Form1->Handle(), WM_CLOSE, 0, 0); }},
    {"SystemMenuClose", "the system menu's Close", [] { SendMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"LogOffAskedOnly", "a log-off, asked only", [] { EXPECT_TRUE(QueryEndSession()) << "the log-off is allowed"; }},
    {"LogOffThatGoesThrough", "a log-off that goes through",
     [] {
         EXPECT_TRUE(QueryEndSession()) << "the log-off is allowed";
         EndSession(true);
     }},
    {"LogOffCalledOff", "a log-off called off",
     [] {
         QueryEndSession();
         EndSession(false);
     }},
};

void PrintTo(const SecondRequest& r, std::ostream* os)
{
    *os << r.What;
}

class ExitPromptSecondRequest : public ExitPrompt, public ::testing::WithParamInterface<SecondRequest> {};

TEST_P(ExitPromptSecondRequest, WhileTheQuestionIsOpenAddsNothing)
{
    const SecondRequest& r = GetParam();
    SCOPED_TRACE(r.What);
    platform.MessageBoxAnswer = IDNO;
    int boxes = 0;
    platform.WhileBoxOpen = [&boxes, &r, record = platform.WhileBoxOpen] {
        record();
        if (++boxes == 1)
            r.Request();
    };

    PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil(Ended)) << "the close goes on once the question is answered";

    ASSERT_NO_FATAL_FAILURE(ExpectOneQuestion());
    ASSERT_NO_FATAL_FAILURE(ExpectHomePageOpened(false));
    EXPECT_EQ(savedWhileAsking, kPairSaved);
    EXPECT_EQ(SavedPair(), kPairSaved);
    EXPECT_FALSE(IsWindowVisible(Form1->Handle())) << "the main window stays gone";
}

INSTANTIATE_TEST_SUITE_P(Requests, ExitPromptSecondRequest, ::testing::ValuesIn(kSecondRequests),
                         [](const auto& info) { return std::string(info.param.Name); });

// --------------------------------------------------- the real message box

struct BoxSeen {
    bool Found = false;
    bool Answered = false; // by its No button
    HWND Owner = reinterpret_cast<HWND>(1);
    bool MainVisible = true;
    bool HasYes = false;
    bool HasNo = false;
    std::vector<std::wstring> Texts;
};

BOOL CALLBACK CollectText(HWND w, LPARAM p)
{
    reinterpret_cast<BoxSeen*>(p)->Texts.push_back(test_process::WindowText(w));
    return TRUE;
}

TEST_F(ExitPrompt, TheRealQuestionBoxHasNoOwnerAndItsNoButtonLetsTheProgramEnd)
{
    vcl::SetPlatform(nullptr); // the real message box, nothing in between
    const HWND main = Form1->Handle();
    const DWORD guiThread = GetCurrentThreadId();
    BoxSeen seen;
    std::atomic<bool> stop{false};

    // A second thread plays the user: it waits for the box, reads it and
    // presses No. Should the box never come or not answer, it closes
    // whatever dialog the program shows, so the test cannot hang.
    std::thread user([&] {
        HWND box = nullptr;
        const bool boxCame = PumpUntil([&] {
            box = FindWindowW(L"#32770", L"WEB");
            return stop || (box && IsWindowVisible(box));
        });
        if (stop)
            return;
        if (boxCame) {
            seen.Found = true;
            seen.Owner = GetWindow(box, GW_OWNER);
            seen.MainVisible = IsWindowVisible(main) != FALSE;
            seen.HasYes = GetDlgItem(box, IDYES) != nullptr;
            seen.HasNo = GetDlgItem(box, IDNO) != nullptr;
            EnumChildWindows(box, &CollectText, reinterpret_cast<LPARAM>(&seen));
            SendMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
            seen.Answered = PumpUntil([&] { return !IsWindow(box); }, 3000);
            if (!seen.Answered)
                PostMessageW(box, WM_COMMAND, IDNO, 0);
            return;
        }
        EnumThreadWindows(
            guiThread,
            [](HWND w, LPARAM) -> BOOL {
                wchar_t cls[16]{};
                GetClassNameW(w, cls, 16);
                if (lstrcmpW(cls, L"#32770") == 0)
                    PostMessageW(w, WM_COMMAND, IDNO, 0);
                return TRUE;
            },
            0);
    });

    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    const bool ended = PumpUntil(Ended, 20000);
    stop = true;
    user.join();

    ASSERT_TRUE(seen.Found) << "no message box captioned \"WEB\" appeared";
    EXPECT_TRUE(seen.Answered) << "the box did not close on its No button";
    EXPECT_EQ(seen.Owner, nullptr) << "the box belongs to no window";
    EXPECT_FALSE(seen.MainVisible) << "the main window is gone before the question comes";
    EXPECT_TRUE(seen.HasYes && seen.HasNo) << "buttons Yes and No";
    bool hasQuestion = false;
    std::string texts;
    for (const auto& t : seen.Texts) {
        hasQuestion = hasQuestion || t == kQuestion;
        texts += " [" + Utf8(t) + "]";
    }
    EXPECT_TRUE(hasQuestion) << "the box's texts:" << texts << "; expected [" << Utf8(kQuestion) << "]";
    EXPECT_TRUE(ended) << "the program ends after No";
    EXPECT_EQ(SavedPair(), kPairSaved);
}

// ------------------------------------------------ the first argument "web"
// ParamStr reads the real command line, so each case runs a helper program,
// exit_prompt_child.exe (built beside this one), with that command line. It
// builds the program, closes it (or logs off) and prints what happened on one
// line.

// The helper's exit code when it was ended at its question, with the pair
// kStart and kEnd chosen.
constexpr DWORD kKilledAtTheQuestion = 77;

struct ChildRun {
    std::string Error; // empty when it ran to its end
    DWORD ExitCode = 0;
    std::string Output;
    std::string Report; // the child's report line
    bool LeftSomethingRunning = false;
};

// Whether a process with this id, or any process it started, still runs.
bool AnyRunning(DWORD pid)
{
    const vcl::HandleGuard snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap.Valid())
        return false;
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    bool found = false;
    for (BOOL more = Process32FirstW(snap.Get(), &e); more; more = Process32NextW(snap.Get(), &e))
        if (e.th32ProcessID == pid || e.th32ParentProcessID == pid)
            found = true;
    return found;
}

ChildRun RunChild(const std::wstring& arguments, const wchar_t* mode)
{
    ChildRun run;
    const std::wstring exe = PrKataloog() + L"exit_prompt_child.exe";
    std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);

    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 1 << 16)) {
        run.Error = "CreatePipe failed";
        return run;
    }
    const vcl::HandleGuard reading(readEnd);
    vcl::HandleGuard writing(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    // The child inherits this environment (its X display among it) with the
    // mode added.
    SetEnvironmentVariableW(L"TEEKAJA_EXIT_MODE", mode);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                                        nullptr, nullptr, &si, &pi);
    const DWORD startError = GetLastError();
    SetEnvironmentVariableW(L"TEEKAJA_EXIT_MODE", nullptr);
    // Only the child writes now: the pipe ends when it does.
    writing.Close();
    if (!started) {
        run.Error = "cannot start " + Utf8(exe) + ": error " + std::to_string(startError);
        return run;
    }
    const vcl::HandleGuard thread(pi.hThread);
    vcl::HandleGuard process(pi.hProcess);

    if (!test_process::WaitForExit(pi.hProcess, 30000, &run.ExitCode))
        run.Error = "the child did not end; killed";
    char buffer[4096];
    DWORD available = 0;
    DWORD got = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
           ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        run.Output.append(buffer, got);
    const DWORD pid = pi.dwProcessId;
    process.Close();
    run.LeftSomethingRunning = AnyRunning(pid);

    const std::size_t at = run.Output.find("child-report:");
    if (at != std::string::npos)
        run.Report = run.Output.substr(at, run.Output.find_first_of("\r\n", at) - at);
    return run;
}

// The first argument the child read, from between the brackets after "param1=".
std::string ReportedFirstArgument(const std::string& report)
{
    const std::size_t from = report.find("param1=[");
    const std::size_t to = report.rfind("] shown=");
    if (from == std::string::npos || to == std::string::npos || to < from + 8)
        return "(not reported)";
    return report.substr(from + 8, to - from - 8);
}

// The value of `key` in the report ("asked=1" gives 1), or -1.
int ReportValue(const std::string& report, const std::string& key)
{
    const std::size_t at = report.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + key.size() + 2);
}

struct ArgumentCase {
    const char* Name;
    const wchar_t* Arguments; // after the program's name on the command line
    const wchar_t* Mode;      // "close": the user closes; "session": a log-off
    const wchar_t* First;     // the first argument as the program reads it
    bool Asks;
};

void PrintTo(const ArgumentCase& c, std::ostream* os)
{
    *os << "command line [" << Utf8(c.Arguments) << "], " << Utf8(c.Mode);
}

class ExitPromptArguments : public ::testing::TestWithParam<ArgumentCase> {
protected:
    void TearDown() override { DeleteFileW(IniPath().c_str()); }
};

TEST_P(ExitPromptArguments, OnlyAFirstArgumentOfExactlyWebSuppressesTheQuestion)
{
    const ArgumentCase& c = GetParam();
    const std::string what = "command line [" + Utf8(c.Arguments) + "], " + Utf8(c.Mode);
    DeleteFileW(IniPath().c_str());
    ASSERT_TRUE(AnyRunning(GetCurrentProcessId()))
        << "the process list cannot be read, so nothing left behind could be seen";

    const ChildRun run = RunChild(c.Arguments, c.Mode);

    ASSERT_EQ(run.Error, "") << what << "\n" << run.Output;
    ASSERT_NE(run.Report, "") << what << ": the child reported nothing; its output:\n" << run.Output;
    EXPECT_EQ(run.ExitCode, 0u) << what << ": the child failed:\n" << run.Output;
    EXPECT_FALSE(run.LeftSomethingRunning) << what << ": a process was left behind";
    EXPECT_EQ(ReportedFirstArgument(run.Report), Utf8(c.First)) << what << ": the first argument the child read";
    EXPECT_EQ(ReportValue(run.Report, "shown"), 1) << what << ": the child's window never showed (no display?)\n"
                                                   << run.Report;
    EXPECT_EQ(ReportValue(run.Report, "asked"), c.Asks ? 1 : 0) << what << ": questions asked\n" << run.Report;
    EXPECT_EQ(ReportValue(run.Report, "terminated"), 1) << what << "\n" << run.Report;
    EXPECT_EQ(ReportValue(run.Report, "saved"), 1) << what << ": the pair is saved either way\n" << run.Report;
    if (std::wstring(c.Mode) == L"session") {
        EXPECT_EQ(ReportValue(run.Report, "query"), 1) << what << ": the log-off is allowed\n" << run.Report;
    }
}

// The pair is on disk before the question comes, so a question never
// answered loses nothing: the program killed while it is open, at a close
// or at a log-off.
TEST(ExitPromptKilled, AQuestionNeverAnsweredLosesNoPair)
{
    for (const wchar_t* mode : {L"close-killed", L"session-killed"}) {
        const std::string what = Utf8(mode);
        DeleteFileW(IniPath().c_str());
        const ChildRun run = RunChild(L"", mode);
        ASSERT_EQ(run.Error, "") << what << "\n" << run.Output;
        EXPECT_EQ(run.ExitCode, kKilledAtTheQuestion) << what << ": the child was not ended at its question\n"
                                                      << run.Output;
        EXPECT_FALSE(run.LeftSomethingRunning) << what;
        EXPECT_EQ(SavedPair(), kPairSaved) << what;
    }
    DeleteFileW(IniPath().c_str());
}

// The text between the brackets after "<key>=[" in the report (up to "] ",
// or the last "]" of the line).
std::string ReportText(const std::string& report, const std::string& key)
{
    const std::size_t from = report.find(" " + key + "=[");
    std::size_t to = from == std::string::npos ? from : report.find("] ", from);
    if (from != std::string::npos && to == std::string::npos)
        to = report.rfind(']');
    if (to == std::string::npos)
        return "(not reported)";
    return report.substr(from + key.size() + 3, to - from - key.size() - 3);
}

// Another program (an automation script's "select none") leaves a list with
// no selection and tells the window it changed: there is no pair then. The
// label shows "? km", not a distance read from outside the table; Ctrl+C
// copies nothing, and does not crash; the close saves no key for that list,
// whose saved town stays. The program runs as a child, as a crash is what
// it guards against; with both lists still chosen, the same steps copy and
// save the pair.
TEST(NoSelection, AListLeftWithNoSelectionIsNoPair)
{
    const std::wstring earlier = L"(an earlier copy)";
    const std::wstring chosen = std::wstring(TownName(kStart)) + unit1::PairSeparator + TownName(20) + L" "
                                + DistanceText(kStart, 20);
    struct Case { const wchar_t* lists; std::wstring label, clipboard; std::string file; };
    const Case cases[] = {
        {L"start", L"? km", earlier, "[Ranvik]\\r\\nStart=3\\r\\nEnd=20\\r\\n"},
        {L"end", L"? km", earlier, "[Ranvik]\\r\\nStart=20\\r\\nEnd=17\\r\\n"},
        {L"both", L"? km", earlier, "[Ranvik]\\r\\nStart=3\\r\\nEnd=17\\r\\n"},
        {L"neither", DistanceText(kStart, 20), chosen, "[Ranvik]\\r\\nStart=3\\r\\nEnd=20\\r\\n"},
    };
    for (const Case& c : cases) {
        const std::string what = "no selection in " + Utf8(c.lists);
        const ChildRun run = RunChild(L"", (L"select-none:" + std::wstring(c.lists)).c_str());
        ASSERT_EQ(run.Error, "") << what << "\n" << run.Output;
        EXPECT_EQ(run.ExitCode, 0u) << what << ": the child failed (exit code 0x" << std::hex << run.ExitCode
                                    << std::dec << "):\n" << run.Output;
        ASSERT_NE(run.Report, "") << what << ": the child reported nothing; its output:\n" << run.Output;
        EXPECT_EQ(ReportText(run.Report, "label"), Utf8(c.label)) << what;
        EXPECT_EQ(ReportText(run.Report, "clipboard"), Utf8(c.clipboard)) << what;
        EXPECT_EQ(ReportText(run.Report, "file"), c.file) << what;
        EXPECT_FALSE(run.LeftSomethingRunning) << what;
    }
    DeleteFileW(IniPath().c_str());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ExitPromptArguments,
    ::testing::Values(ArgumentCase{"NoArgument", L"", L"close", L"", true},
                      ArgumentCase{"web", L"web", L"close", L"web", false},
                      ArgumentCase{"WEB", L"WEB", L"close", L"WEB", true},          // case matters
                      ArgumentCase{"Web", L"Web", L"close", L"Web", true},
                      ArgumentCase{"DashWeb", L"-web", L"close", L"-web", true},    // nothing before it
                      ArgumentCase{"SlashWeb", L"/web", L"close", L"/web", true},
                      ArgumentCase{"webb", L"webb", L"close", L"webb", true},       // nothing after it
                      ArgumentCase{"QuotedWeb", L"\"web\"", L"close", L"web", false}, // quotes are removed
                      ArgumentCase{"QuotedWebAndBlank", L"\"web \"", L"close", L"web ", true}, // what they hold stays
                      ArgumentCase{"BlanksThenWeb", L" \tweb", L"close", L"web", false}, // blanks only separate
                      ArgumentCase{"xThenWeb", L"x web", L"close", L"x", true},     // "web" later counts for nothing
                      ArgumentCase{"webThenMore", L"web --more args", L"close", L"web", false}, // later ones change nothing
                      ArgumentCase{"web_LogOff", L"web", L"session", L"web", false}, // a log-off asks nothing either
                      ArgumentCase{"NoArgument_LogOff", L"", L"session", L"", true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
