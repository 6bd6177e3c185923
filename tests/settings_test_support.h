// Real files for the settings tests: a fresh folder per test, and whole-file
// reads and writes of raw bytes.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FileLock.h"
#include "Handles.h"
#include "process_support.h"

namespace test_files {

inline bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool IsFolder(const std::wstring& path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The whole file, or "<missing>" when it cannot be opened.
inline std::string ReadBytes(const std::wstring& path)
{
    return test_process::ReadFileBytes(path).value_or("<missing>");
}

// The file with exactly these bytes; the caller checks the result
// (ASSERT_TRUE), so that a test goes no further on a file it did not make.
[[nodiscard]] inline ::testing::AssertionResult WriteBytes(const std::wstring& path, const std::string& bytes)
{
    vcl::HandleGuard file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return ::testing::AssertionFailure() << "cannot create " << test_gui::Utf8(path) << ", error " << GetLastError();
    DWORD wrote = 0;
    const BOOL ok = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
    file.Close();
    if (!ok || wrote != bytes.size())
        return ::testing::AssertionFailure() << "cannot write " << test_gui::Utf8(path);
    return ::testing::AssertionSuccess();
}

// Deletes a file or a folder with everything in it.
inline void RemoveAll(const std::wstring& path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return;
    if ((a & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                RemoveAll(path + L"\\" + name);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

// The names in a folder, sorted, joined by "|" (for failure messages and for
// checking that no temporary file was left behind).
inline std::string Listing(const std::wstring& folder)
{
    std::string names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    std::vector<std::string> all;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            all.push_back(test_gui::Utf8(name));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(all.begin(), all.end());
    for (const std::string& n : all)
        names += (names.empty() ? "" : "|") + n;
    return names;
}

// A new, empty folder under the user's temporary folder, removed with all its
// content when the test ends.
class TempFolder {
public:
    TempFolder()
    {
        std::wstring root = test_process::TempPath();
        if (!root.empty() && root.back() == L'\\')
            root.pop_back();
        for (unsigned attempt = 0;; ++attempt) {
            path_ = root + L"\\teekaja-" + std::to_wstring(GetCurrentProcessId()) + L"-"
                    + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
            if (CreateDirectoryW(path_.c_str(), nullptr))
                break;
            if (GetLastError() != ERROR_ALREADY_EXISTS || attempt > 100) {
                ADD_FAILURE() << "cannot create a folder under " << test_gui::Utf8(root);
                break;
            }
        }
    }
    ~TempFolder() { RemoveAll(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Opens a file as another program holding it would: by default with no
// sharing at all, or sharing it only with readers.
class HeldOpen {
public:
    explicit HeldOpen(const std::wstring& path, DWORD share = 0)
        : h_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        EXPECT_TRUE(h_.Valid()) << "cannot open " << test_gui::Utf8(path);
    }

private:
    vcl::HandleGuard h_;
};

// Another program holding a file (or a file's lock) for a while: the helper
// file_holder.exe, built beside the tests, started and waited for until it
// holds. It lets go when told, after `holdMs` (a program that has the file
// open for a moment), or when this object goes; or it is killed holding.
class OtherProgramHolding {
public:
    // `how`: none, read, readwrite or all (the sharing it grants), range (the
    // whole file locked), mutex (`what` is then a lock's name), or clipboard
    // (the clipboard open; `what` is not used).
    OtherProgramHolding(const std::wstring& how, const std::wstring& what, DWORD holdMs = INFINITE)
    {
        static LONG count = 0;
        const std::wstring name = L"Local\\teekaja-holder-" + std::to_wstring(GetCurrentProcessId()) + L"-"
                                  + std::to_wstring(InterlockedIncrement(&count));
        ready_ = vcl::HandleGuard(CreateEventW(nullptr, TRUE, FALSE, (name + L"-ready").c_str()));
        letGo_ = vcl::HandleGuard(CreateEventW(nullptr, TRUE, FALSE, (name + L"-let-go").c_str()));
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring program = self;
        program = program.substr(0, program.rfind(L'\\') + 1) + L"file_holder.exe";
        const std::wstring commandLine = L"file_holder \"" + name + L"-ready\" \"" + name + L"-let-go\" "
                                         + (holdMs == INFINITE ? L"forever" : std::to_wstring(holdMs)) + L" " + how
                                         + L" \"" + what + L"\"";
        PROCESS_INFORMATION pi{};
        if (!test_process::StartProcess(program, commandLine, nullptr, -1, pi)) {
            ADD_FAILURE() << "cannot start " << test_gui::Utf8(program) << ", error " << GetLastError();
            return;
        }
        CloseHandle(pi.hThread);
        process_ = vcl::HandleGuard(pi.hProcess);
        // It holds once it says so; ending first means it could not.
        const HANDLE either[] = {ready_.Get(), process_.Get()};
        holding_ = WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
        EXPECT_TRUE(holding_) << "the other program could not hold (" << test_gui::Utf8(how) << ") "
                              << test_gui::Utf8(what);
    }
    ~OtherProgramHolding() { LetGo(); }
    OtherProgramHolding(const OtherProgramHolding&) = delete;
    OtherProgramHolding& operator=(const OtherProgramHolding&) = delete;

    bool Holding() const { return holding_; }
    bool StillRunning() const { return process_.Valid() && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

    // Tells it to let go, and waits until it has.
    void LetGo()
    {
        if (!process_.Valid())
            return;
        SetEvent(letGo_.Get());
        EXPECT_TRUE(test_process::WaitForExit(process_.Get(), 30000)) << "the other program did not let go";
        process_.Close();
    }

    // Ends it by force, still holding, as a killed process ends.
    void Kill()
    {
        if (!process_.Valid())
            return;
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), 30000);
        process_.Close();
    }

private:
    vcl::HandleGuard ready_;
    vcl::HandleGuard letGo_;
    vcl::HandleGuard process_;
    bool holding_ = false;
};

// Time that passes only by the pauses and waits the program makes on it, in
// force (vcl::SetRetryClock) while this lives: the program's waits for
// another program are seen at their real lengths, without being waited. A
// wait for something that is not there at once takes all its time.
class TestRetryClock final : public vcl::RetryClock {
public:
    TestRetryClock() : previous_(vcl::SetRetryClock(this)) {}
    ~TestRetryClock() override { vcl::SetRetryClock(previous_); }
    TestRetryClock(const TestRetryClock&) = delete;
    TestRetryClock& operator=(const TestRetryClock&) = delete;

    std::uint64_t NowMs() const override { return now_; }
    void PauseMs(DWORD ms) override
    {
        now_ += ms;
        ++pauses_;
        if (pauses_ == 1 && OnFirstPause)
            OnFirstPause();
    }
    DWORD WaitMs(HANDLE object, DWORD ms) override
    {
        const DWORD result = WaitForSingleObject(object, 0);
        if (result == WAIT_TIMEOUT)
            now_ += ms;
        return result;
    }

    // How much of its time has passed since it was made.
    std::uint64_t PassedMs() const { return now_ - kStart; }
    int Pauses() const { return pauses_; }
    // Runs in the first pause, as something another program does meanwhile.
    std::function<void()> OnFirstPause;

private:
    static constexpr std::uint64_t kStart = 1000000;
    vcl::RetryClock* previous_;
    std::uint64_t now_ = kStart;
    int pauses_ = 0;
};

// True when nothing else has the file open: it can be opened with no sharing.
inline bool NotHeldOpen(const std::wstring& path)
{
    const vcl::HandleGuard file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

}  // namespace test_files
