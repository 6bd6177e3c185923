// A run of the program for the tests of its first argument: the program reads
// its arguments from the real command line, so the tests start this helper
// with the command line in question. It builds the program's windows as
// start-up does, then (TEEKAJA_EXIT_MODE) either lets the user close the
// main window ("close") or logs off ("session"), and prints on one line what
// it read and what happened. The box's answer is No; nothing is shown.
// With "close-killed" or "session-killed" it chooses the pair 3 and 17 and
// is ended, with exit code 77, while the question is open. With
// "select-none:<lists>" another program leaves lists with no selection
// before Ctrl+C and the close (see SelectNone).
#include "program_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Handles.h"
#include "clipboard_support.h"
#include "SelectionStore.h"
#include "System.h"
#include "process_support.h"

namespace {

std::wstring IniPath()
{
    return PrKataloog() + SettingsFileName;
}

bool Ended()
{
    return vcl::Application->Terminated();
}

bool gShownWhenClosed = false;

void CALLBACK CloseOnceUp(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    gShownWhenClosed = IsWindowVisible(Form1->Handle()) != FALSE;
    PostMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Shows the main window and waits for it to be shown and for what the
// showing set going to be handled; whether it is shown.
bool ShowMainForm()
{
    vcl::Application->MainForm()->Show(SW_SHOWNORMAL);
    const bool shown = test_gui::PumpUntil([] { return IsWindowVisible(Form1->Handle()) != FALSE; });
    if (!test_gui::PumpUntilSettled())
        std::fprintf(stderr, "exit_prompt_child: the messages of the showing never ran out\n");
    return shown;
}

// What an automation script's "select none" does to a list: the list left
// with no selection, and the change told to the window as the list itself
// tells it.
void SelectFromOutside(vcl::TComboBox* list, int index)
{
    const HWND combo = list->Handle();
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

// Ctrl+C as the program's loop hears it: the key's message, with Ctrl down
// in this thread's key state.
void CtrlC()
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE control = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(GetFocus() ? GetFocus() : Form1->Handle(), WM_KEYDOWN, 'C', 1);
    if (!test_gui::PumpUntilSettled())
        std::fprintf(stderr, "exit_prompt_child: the key's messages never ran out\n");
    keys[VK_CONTROL] = control;
    SetKeyboardState(keys);
}

// Text for the report line: CR and LF spelt out.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// "select-none:<start|end|both|neither>": the pair 3 and 17 saved, the user
// picks town 20 in the list that is not emptied, another program leaves the
// named lists with no selection, then Ctrl+C and the close. Reports what the
// result label showed, what the clipboard held after Ctrl+C and the file
// after the close.
int SelectNone(const std::string& which)
{
    {
        const vcl::HandleGuard file(CreateFileW(IniPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
        const char saved[] = "[Ranvik]\r\nStart=3\r\nEnd=17\r\n";
        DWORD wrote = 0;
        if (!file.Valid() || !WriteFile(file.Get(), saved, sizeof saved - 1, &wrote, nullptr))
            return 2;
    }
    vcl::Application->CreateForm(Form1);
    vcl::Application->CreateForm(frmAbout);
    if (!ShowMainForm())
        return 4;
    const bool start = which == "start" || which == "both";
    const bool end = which == "end" || which == "both";
    if (!start || !end)
        SelectFromOutside(end ? Form1->ComboBox1 : Form1->ComboBox2, 20);
    if (start)
        SelectFromOutside(Form1->ComboBox1, -1);
    if (end)
        SelectFromOutside(Form1->ComboBox2, -1);
    const std::wstring label = Form1->Label4->Caption();
    if (!test_clipboard::Put(L"(an earlier copy)"))
        return 5;
    CtrlC();
    const std::wstring clipboard = test_clipboard::UnicodeText(L"(no text)");
    PostMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!test_gui::PumpUntil(Ended))
        return 6;
    std::printf("child-report: label=[%s] clipboard=[%s] file=[%s]\n", test_gui::Utf8(label).c_str(),
                test_gui::Utf8(clipboard).c_str(),
                Escaped(test_process::ReadFileBytes(IniPath()).value_or("(none)")).c_str());
    std::fflush(stdout);
    DeleteFileW(IniPath().c_str());
    return 0;
}

} // namespace

int main()
{
    const char* mode = std::getenv("TEEKAJA_EXIT_MODE");
    if (!mode) {
        std::fprintf(stderr, "exit_prompt_child: TEEKAJA_EXIT_MODE is not set\n");
        return 2;
    }
    DeleteFileW(IniPath().c_str());
    FakePlatform platform;
    platform.MessageBoxAnswer = IDNO;
    vcl::SetPlatform(&platform);
    auto app = std::make_unique<vcl::TApplication>();
    vcl::Application->SetTitle(L"Teekaja");
    test_gui::CurrentLoop() = {[] { vcl::Application->HandleMessage(); }, [] { vcl::Application->Idle(); }};
    if (const std::string selectNone = "select-none:"; std::string(mode).starts_with(selectNone))
        return SelectNone(std::string(mode).substr(selectNone.size()));
    vcl::Application->CreateForm(Form1);
    vcl::Application->CreateForm(frmAbout);

    bool shown = false;
    int queryResult = -1;
    if (std::string(mode).ends_with("-killed")) {
        // The question is never answered: the process is ended while it is
        // open, as Windows ends a program that keeps a log-off waiting.
        ShowMainForm();
        Form1->ComboBox1->SetItemIndex(3);
        Form1->ComboBox2->SetItemIndex(17);
        platform.WhileBoxOpen = [] { TerminateProcess(GetCurrentProcess(), 77); };
        if (std::string(mode) == "close-killed") {
            PostMessageW(Form1->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            if (!test_gui::PumpUntil(Ended)) {
                std::fprintf(stderr, "exit_prompt_child: the close neither asked nor ended the program\n");
                return 3;
            }
        } else {
            QueryEndSession();
        }
        std::fprintf(stderr, "exit_prompt_child: no question came\n");
        return 3;
    }
    if (std::string(mode) == "close") {
        // The real run: the close comes once the window is up, when the
        // loop has nothing more urgent to do.
        SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &CloseOnceUp);
        vcl::Application->Run();
        shown = gShownWhenClosed;
    } else {
        shown = ShowMainForm();
        queryResult = QueryEndSession() ? 1 : 0;
        EndSession(true);
        // The report says whether it ended (terminated=), for the test to judge.
        if (!test_gui::PumpUntil(Ended))
            std::fprintf(stderr, "exit_prompt_child: the session's end did not end the program\n");
    }
    const bool saved = GetFileAttributesW(IniPath().c_str()) != INVALID_FILE_ATTRIBUTES;
    std::printf("child-report: param1=[%s] shown=%d asked=%d terminated=%d saved=%d query=%d\n",
                test_gui::Utf8(vcl::ParamStr(1)).c_str(), shown ? 1 : 0, static_cast<int>(platform.Of("MessageBox").size()),
                Ended() ? 1 : 0, saved ? 1 : 0, queryResult);
    std::fflush(stdout);
    DeleteFileW(IniPath().c_str());
    test_gui::CurrentLoop() = {};
    app.reset();
    vcl::SetPlatform(nullptr);
    return 0;
}
