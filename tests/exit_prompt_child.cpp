// A run of the program for the tests of its first argument: the program reads
// its arguments from the real command line, so the tests start this helper
// with the command line in question. It builds the program's windows as
// start-up does, then (TEEKAJA_EXIT_MODE) either lets the user close the
// main window ("close") or logs off ("session"), and prints on one line what
// it read and what happened. The box's answer is No; nothing is shown.
// With "close-killed" or "session-killed" it chooses the pair 3 and 17 and
// is ended, with exit code 77, while the question is open.
#include "program_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "SelectionStore.h"
#include "System.h"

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
