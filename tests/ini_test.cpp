// The settings file class on real files: what a read finds, what a write
// changes (and what it leaves byte for byte), in each encoding a file may
// have, what happens when the file is garbage or cannot be written, and two
// processes writing the same file at once (copies of this program, started
// with TEEKAJA_INI_WRITER set, run Writer() instead of the tests).
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Handles.h"
#include "IniFiles.h"
#include "ini_one_key.h"
#include "ini_text_cases.h"
#include "settings_test_support.h"

namespace {

using namespace std::string_literals;
using test_files::TempFolder;
using test_files::ReadBytes;
using test_files::WriteBytes;
using test_gui::Utf8;
using test_ini::ReadInteger;
using test_ini::WriteInteger;
using vcl::EIniFileException;
using vcl::TIniFile;

using ini_cases::kDefault;
using ini_cases::Noise;
using ini_cases::Utf16;

std::int32_t ReadStart(const std::wstring& path)
{
    return ReadInteger(TIniFile(path), L"Ranvik", L"Start", kDefault);
}

// Which file is at `path`: a file replaced by another one is another file.
std::string FileIdentity(const std::wstring& path)
{
    const vcl::HandleGuard file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = file.Valid() && GetFileInformationByHandle(file.Get(), &info);
    if (!ok)
        return "<none>";
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":"
           + std::to_string(info.nFileIndexLow);
}

TEST(IniRead, NeverCreatesOrChangesTheFile)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";

    TIniFile missing(path);
    EXPECT_EQ(ReadInteger(missing, L"Ranvik", L"Start", 46), 46);
    EXPECT_EQ(missing.FileName(), path);
    EXPECT_EQ(test_files::Listing(folder.Path()), "");

    const std::string content = "[Ranvik]\nStart = 12 \n";
    ASSERT_TRUE(WriteBytes(path, content));
    EXPECT_EQ(ReadStart(path), 12);
    EXPECT_EQ(ReadBytes(path), content);
    EXPECT_TRUE(test_files::NotHeldOpen(path)) << "the read left the file open";
}

TEST(IniRead, CreatingTheObjectTouchesNoFile)
{
    TempFolder folder;
    const std::wstring path = folder / L"missing folder\\Ranvik.ini";
    {
        TIniFile ini(path);
        EXPECT_EQ(ReadInteger(ini, L"Ranvik", L"End", 49), 49);
    }
    EXPECT_EQ(test_files::Listing(folder.Path()), "");
}

TEST(IniRead, GarbageGivesTheDefault)
{
    std::string huge = "[Ranvik]\r\nStart=12\r\n";
    huge.resize(static_cast<std::size_t>(TIniFile::MaxFileSize) + 1, 'x');
    std::vector<ini_cases::Found> cases = ini_cases::Garbage();
    cases.push_back({"larger than a settings file can be", huge, kDefault});
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    for (const ini_cases::Found& c : cases) {
        ASSERT_TRUE(WriteBytes(path, c.content)) << c.name;
        EXPECT_EQ(ReadStart(path), kDefault) << c.name;
    }
}

TEST(IniRead, FileThatCannotBeReadGivesTheDefault)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";

    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    EXPECT_EQ(ReadStart(path), kDefault) << "a folder in place of the file";
    test_files::RemoveAll(path);

    ASSERT_TRUE(WriteBytes(path, "[Ranvik]\r\nStart=12\r\n"));
    {
        test_files::HeldOpen other(path);
        EXPECT_EQ(ReadStart(path), kDefault) << "a file another program holds with no sharing";
    }
    EXPECT_EQ(ReadStart(path), 12);

    EXPECT_EQ(ReadInteger(TIniFile(folder / L"no such folder\\Ranvik.ini"), L"Ranvik", L"Start", 7), 7);
}

// Another program that has the file open for a moment (a backup tool, a
// virus scanner) as it is read: the read waits for it and finds the value. One that keeps it longer than the read
// waits makes the read give the default, and say that the file is there but
// could not be read, which a missing file is not.
TEST(IniRead, WaitsForAnotherProgramThatHoldsTheFile)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    ASSERT_TRUE(WriteBytes(path, "[Ranvik]\r\nStart=12\r\n"));
    TIniFile ini(path);
    struct Case { const wchar_t* how; DWORD holdMs, readWaitMs; std::int32_t expected; bool unreadable; };
    const Case cases[] = {
        // Long enough to outlast any hold that ends by itself.
        {L"none", 200, 30000, 12, false},
        {L"none", INFINITE, 50, kDefault, true},
    };
    for (const Case& c : cases) {
        test_files::OtherProgramHolding other(c.how, path, c.holdMs);
        ini.ReadWaitMs = c.readWaitMs;
        bool unreadable = !c.unreadable;
        const std::int32_t value = ini.ReadIntegers(L"Ranvik", {{L"Start", kDefault}}, &unreadable).front();
        EXPECT_TRUE(value == c.expected && unreadable == c.unreadable)
            << Utf8(c.how) << " held for " << c.holdMs << " ms, read waiting " << c.readWaitMs << " ms: expected "
            << c.expected << (c.unreadable ? " (unreadable)" : "") << ", got " << value
            << (unreadable ? " (unreadable)" : "");
    }

    bool unreadable = true;
    EXPECT_EQ(TIniFile(folder / L"Missing.ini").ReadIntegers(L"Ranvik", {{L"Start", 7}}, &unreadable).front(), 7);
    EXPECT_FALSE(unreadable) << "a missing file is no file that could not be read";
}

TEST(IniRead, LargeFileWithinTheLimit)
{
    // Plenty of other text before the section, as long as the file is one
    // that could be a settings file.
    std::string content;
    while (content.size() < 1000000)
        content += "; a comment line that fills the file\r\n";
    content += "[Ranvik]\r\nStart=12\r\n";
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    ASSERT_TRUE(WriteBytes(path, content));
    EXPECT_EQ(ReadStart(path), 12);
}

TEST(IniWrite, FirstSaveCreatesTheFile)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    TIniFile ini(path);
    WriteInteger(ini, L"Ranvik", L"Start", 46);
    WriteInteger(ini, L"Ranvik", L"End", 49);
    EXPECT_EQ(ReadBytes(path), "[Ranvik]\r\nStart=46\r\nEnd=49\r\n");
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << "a temporary file was left behind";
    EXPECT_TRUE(test_files::NotHeldOpen(path)) << "the write left the file open";
}

TEST(IniWrite, ChangesOnlyWhatItWrites)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    for (const ini_cases::Change& c : ini_cases::Changes()) {
        ASSERT_TRUE(WriteBytes(path, c.before)) << c.name;
        WriteInteger(TIniFile(path), L"Ranvik", c.key, c.value);
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
        EXPECT_EQ(ReadInteger(TIniFile(path), L"Ranvik", c.key, kDefault), c.value) << c.name << ": read back";
    }
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << "a temporary file was left behind";
}

TEST(IniWrite, BinaryFileKeepsEveryByte)
{
    const std::string binary = Noise(64 * 1024, 777);
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    ASSERT_TRUE(WriteBytes(path, binary));
    WriteInteger(TIniFile(path), L"Ranvik", L"Start", 46);
    const std::string after = ReadBytes(path);
    EXPECT_EQ(after.substr(0, binary.size()), binary);
    EXPECT_TRUE(after.ends_with("[Ranvik]\r\nStart=46\r\n")) << "the new section is not at the end";
    EXPECT_LE(after.size(), binary.size() + 4 + 20) << "more than a section was added";
    EXPECT_EQ(ReadStart(path), 46);
}

// Each way a write can fail: the error names the file, and whatever was
// there before is still there, with no temporary file left beside it.
TEST(IniWrite, FailedWriteChangesNothing)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    const std::string content = "[Ranvik]\r\nStart=12\r\n";

    auto expectFailure = [](const std::wstring& file, const char* what) {
        try {
            TIniFile ini(file);
            ini.WriteWaitMs = 50;   // a file held here is held until the write gives up
            WriteInteger(ini, L"Ranvik", L"Start", 46);
            ADD_FAILURE() << what << ": the write did not fail";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message(), L"Unable to write to " + file) << what << ": " << e.what();
        }
    };

    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    expectFailure(path, "a folder in place of the file");
    EXPECT_TRUE(test_files::IsFolder(path));
    EXPECT_EQ(test_files::Listing(path), "");
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini");
    test_files::RemoveAll(path);

    expectFailure(folder / L"missing\\Ranvik.ini", "a missing folder");
    EXPECT_EQ(test_files::Listing(folder.Path()), "");

    ASSERT_TRUE(WriteBytes(path, content));
    {
        test_files::HeldOpen other(path);
        expectFailure(path, "a file another program holds with no sharing");
    }
    EXPECT_EQ(ReadBytes(path), content);
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini");

    // Readable, but it cannot be replaced while the other program has it open.
    {
        test_files::HeldOpen reader(path, FILE_SHARE_READ);
        expectFailure(path, "a file another program holds open for reading only");
    }
    EXPECT_EQ(ReadBytes(path), content);
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << "a temporary file was left behind";

    const std::string halfCharacter = Utf16(u"\uFEFF[Ranvik]\r\nStart=12\r\n") + "x";
    ASSERT_TRUE(WriteBytes(path, halfCharacter));
    expectFailure(path, "a UTF-16 file that ends in half a character");
    EXPECT_EQ(ReadBytes(path), halfCharacter);
    EXPECT_EQ(ReadStart(path), 12) << "what is whole of it is read";

    std::string huge = content;
    huge.resize(static_cast<std::size_t>(TIniFile::MaxFileSize) + 1, 'x');
    ASSERT_TRUE(WriteBytes(path, huge));
    expectFailure(path, "a file larger than a settings file can be");
    EXPECT_TRUE(ReadBytes(path) == huge) << "the large file was changed";
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini");
}

// Another program that has the file open for a moment as it is written,
// whatever the sharing it grants, or with all of it locked: the write waits
// for it and is made. One that keeps it open past the write's wait makes
// the write fail, with the file as it was and no temporary file left.
TEST(IniWrite, WaitsForAnotherProgramThatHoldsTheFile)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    struct Case { const wchar_t* how; DWORD holdMs, writeWaitMs; bool written; };
    const Case cases[] = {
        // Long enough to outlast any hold that ends by itself.
        {L"none", 200, 30000, true},
        {L"read", 200, 30000, true},
        {L"readwrite", 200, 30000, true},
        {L"all", 200, 30000, true},
        {L"range", 200, 30000, true},
        {L"none", INFINITE, 50, false},
        {L"all", INFINITE, 50, false},
    };
    std::int32_t value = 0;
    for (const Case& c : cases) {
        const std::string before = "[Ranvik]\r\nStart=" + std::to_string(value) + "\r\n";
        ASSERT_TRUE(WriteBytes(path, before));
        ++value;
        bool written = true;
        {
            test_files::OtherProgramHolding other(c.how, path, c.holdMs);
            TIniFile ini(path);
            ini.WriteWaitMs = c.writeWaitMs;
            try {
                WriteInteger(ini, L"Ranvik", L"Start", value);
            } catch (const EIniFileException&) {
                written = false;
            }
        }
        const std::string after = ReadBytes(path);
        const std::string expected = c.written ? "[Ranvik]\r\nStart=" + std::to_string(value) + "\r\n" : before;
        EXPECT_TRUE(written == c.written && after == expected)
            << Utf8(c.how) << " held for " << c.holdMs << " ms, write waiting " << c.writeWaitMs << " ms: expected "
            << (c.written ? "written" : "refused") << " and " << ::testing::PrintToString(expected) << ", got "
            << (written ? "written" : "refused") << " and " << ::testing::PrintToString(after);
        EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << Utf8(c.how) << ": a temporary file was left";
    }
}

// The names of the files made in a folder, as the system reports them,
// from the moment this is made until a file named "stop" is made there.
class FilesMade {
public:
    explicit FilesMade(const std::wstring& folder)
        : folder_(folder),
          watch_(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
          done_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        EXPECT_TRUE(watch_.Valid()) << "cannot watch " << Utf8(folder);
        // Watching from here on: the first request is made before this
        // returns, and the system keeps the changes between requests.
        if (Request())
            thread_ = std::thread([this] { Watch(); });
    }
    ~FilesMade() { Stop(); }

    // Every name made, in order, "stop" not included.
    const std::vector<std::wstring>& Stop()
    {
        if (thread_.joinable()) {
            EXPECT_TRUE(WriteBytes(folder_ + L"\\stop", ""));
            thread_.join();
            DeleteFileW((folder_ + L"\\stop").c_str());
        }
        return made_;
    }

private:
    bool Request()
    {
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = done_.Get();
        ResetEvent(done_.Get());
        const bool made = ReadDirectoryChangesW(watch_.Get(), buffer_, sizeof buffer_, FALSE,
                                                FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped_, nullptr);
        EXPECT_TRUE(made) << "cannot watch " << Utf8(folder_) << ", error " << GetLastError();
        return made;
    }

    void Watch()
    {
        for (;;) {
            DWORD got = 0;
            if (!GetOverlappedResult(watch_.Get(), &overlapped_, &got, TRUE) || got == 0) {
                ADD_FAILURE() << "the folder's changes were lost, error " << GetLastError();
                return;
            }
            for (std::size_t at = 0;;) {
                const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + at);
                const std::wstring name(change->FileName, change->FileNameLength / sizeof(wchar_t));
                if (change->Action == FILE_ACTION_ADDED) {
                    if (name == L"stop")
                        return;
                    made_.push_back(name);
                }
                if (change->NextEntryOffset == 0)
                    break;
                at += change->NextEntryOffset;
            }
            if (!Request())
                return;
        }
    }

    std::wstring folder_;
    vcl::HandleGuard watch_;
    vcl::HandleGuard done_;
    OVERLAPPED overlapped_{};
    alignas(DWORD) char buffer_[64 * 1024];
    std::vector<std::wstring> made_;
    std::thread thread_;
};

// Another program that keeps the file open, sharing it with readers only,
// refuses its replacement for a while: the write is tried again, only the
// move, with the one temporary file written before.
TEST(IniWrite, AReplacementRefusedTriesOnlyTheMoveAgain)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    ASSERT_TRUE(WriteBytes(path, "[Ranvik]\r\nStart=3\r\n"));
    TIniFile ini(path);
    ini.WriteWaitMs = 30000;   // long enough to outlast the hold
    std::vector<std::wstring> made;
    {
        FilesMade watch(folder.Path());
        test_files::OtherProgramHolding other(L"read", path, 300);
        WriteInteger(ini, L"Ranvik", L"Start", 46);
        made = watch.Stop();
    }
    EXPECT_EQ(ReadBytes(path), "[Ranvik]\r\nStart=46\r\n");
    std::string names;
    for (const std::wstring& name : made)
        names += " " + Utf8(name);
    // The move itself may be reported as the file's name made anew.
    const auto temps = std::count_if(made.begin(), made.end(), [](const std::wstring& n) { return n != L"Ranvik.ini"; });
    EXPECT_EQ(temps, 1) << "temporary files made:" << names;
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << "a temporary file was left";
}

// The file's access list in the system's text form, or "<none>".
std::string AccessList(const std::wstring& path)
{
    DWORD size = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::string descriptor(size, '\0');
    LPWSTR text = nullptr;
    if (size == 0
        || !GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)
        || !ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                                 DACL_SECURITY_INFORMATION, &text, nullptr))
        return "<none>";
    const std::string result = Utf8(text);
    LocalFree(text);
    return result;
}

// The running user's security identifier in text form.
std::wstring UserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return L"";
    const vcl::HandleGuard tokenGuard(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string user(size, '\0');
    LPWSTR text = nullptr;
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)
        || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text))
        return L"";
    const std::wstring sid = text;
    LocalFree(text);
    return sid;
}

// What the user set on the file stays. A read-only file is not written at
// all: read-only is the user's way of keeping it as it is, and Windows' own
// profile functions do not write one either. Hidden and system attributes
// and the access list go over to the new content.
TEST(IniWrite, KeepsWhatTheUserSetOnTheFile)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    const std::string before = "[Ranvik]\r\nStart=12\r\n";
    const std::string after = "[Ranvik]\r\nStart=46\r\n";
    constexpr DWORD kUserSet = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

    struct Case { const char* name; DWORD attributes; bool written; };
    const Case cases[] = {
        {"read-only", FILE_ATTRIBUTE_READONLY, false},
        {"read-only and hidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, false},
        {"hidden", FILE_ATTRIBUTE_HIDDEN, true},
        {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, true},
    };
    for (const Case& c : cases) {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(WriteBytes(path, before)) << c.name;
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.attributes)) << c.name;
        bool written = true;
        try {
            WriteInteger(TIniFile(path), L"Ranvik", L"Start", 46);
        } catch (const EIniFileException&) {
            written = false;
        }
        const DWORD attributes = GetFileAttributesW(path.c_str()) & kUserSet;
        const std::string content = ReadBytes(path);
        EXPECT_TRUE(written == c.written && content == (c.written ? after : before) && attributes == c.attributes)
            << c.name << ": expected " << (c.written ? "written" : "refused") << ", attributes 0x" << std::hex
            << c.attributes << "; got " << (written ? "written" : "refused") << ", attributes 0x" << attributes
            << ", content " << ::testing::PrintToString(content);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    // The access list: only the user and the system may use the file, which
    // a new file would not have.
    ASSERT_TRUE(WriteBytes(path, before));
    const std::string usual = AccessList(path);
    PSECURITY_DESCRIPTOR userOnly = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        (L"D:(A;;FA;;;SY)(A;;FA;;;" + UserSid() + L")").c_str(), SDDL_REVISION_1, &userOnly, nullptr));
    const BOOL set = SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, userOnly);
    LocalFree(userOnly);
    ASSERT_TRUE(set) << "error " << GetLastError();
    const std::string restricted = AccessList(path);
    ASSERT_NE(restricted, usual) << "the access list did not change";
    WriteInteger(TIniFile(path), L"Ranvik", L"Start", 46);
    EXPECT_EQ(ReadBytes(path), after);
    EXPECT_EQ(AccessList(path), restricted) << "a new file's is " << usual;
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << "a temporary file was left behind";
}

// The file's final path: the file a symbolic link points to, or itself.
std::wstring FinalPathOf(const std::wstring& path)
{
    const vcl::HandleGuard file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    wchar_t final[MAX_PATH * 2] = {};
    if (!file.Valid() || !GetFinalPathNameByHandleW(file.Get(), final, MAX_PATH * 2, FILE_NAME_NORMALIZED))
        return L"<none>";
    return final;
}

// A symbolic link at `link` to `target`, a path relative to the link's
// folder. Wine 8's CreateSymbolicLinkW reports success and makes nothing;
// there the host's own `ln -s` makes it, started through Wine's Z: drive
// with the Unix name of the link.
::testing::AssertionResult MakeSymbolicLink(const std::wstring& link, const std::wstring& target)
{
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)
        && test_files::Exists(link))
        return ::testing::AssertionSuccess();
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return ::testing::AssertionFailure() << "no symbolic link can be made here, error " << GetLastError();
    char* unixLink = unixName(link.c_str());
    if (!unixLink)
        return ::testing::AssertionFailure() << "no Unix name for " << Utf8(link);
    const std::string linkName = unixLink;
    HeapFree(GetProcessHeap(), 0, unixLink);
    std::wstring unixTarget = target;
    std::replace(unixTarget.begin(), unixTarget.end(), L'\\', L'/');
    std::wstring commandLine =
        L"ln -s \"" + unixTarget + L"\" \"" + std::wstring(linkName.begin(), linkName.end()) + L"\"";
    PROCESS_INFORMATION pi{};
    if (!test_process::StartProcess(L"Z:\\bin\\ln", commandLine, nullptr, -1, pi))
        return ::testing::AssertionFailure() << "cannot start ln, error " << GetLastError();
    // A Unix program started by Wine gives no handles to wait on: wait for
    // the link itself.
    if (!test_gui::PumpUntil([&] { return test_files::Exists(link); }))
        return ::testing::AssertionFailure() << "ln made no link at " << Utf8(link);
    return ::testing::AssertionSuccess();
}

// A settings file that is a symbolic link to a file elsewhere (in a folder
// that a sync client keeps, say): the write changes the file the link
// points to, puts its temporary file beside that one, and the link stays a
// link to it.
TEST(IniWrite, WritesThroughASymbolicLink)
{
    TempFolder folder;
    const std::wstring elsewhere = folder / L"elsewhere";
    ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
    const std::wstring target = elsewhere + L"\\Ranvik.ini";
    const std::wstring link = folder / L"Ranvik.ini";
    ASSERT_TRUE(WriteBytes(target, "[Ranvik]\r\nStart=12\r\n"));
    ASSERT_TRUE(MakeSymbolicLink(link, L"elsewhere\\Ranvik.ini"));
    const std::wstring finalPath = FinalPathOf(target);
    ASSERT_EQ(FinalPathOf(link), finalPath) << "the link does not lead to its target";

    WriteInteger(TIniFile(link), L"Ranvik", L"Start", 46);
    EXPECT_EQ(ReadBytes(target), "[Ranvik]\r\nStart=46\r\n");
    EXPECT_EQ(FinalPathOf(link), finalPath) << "the link is gone";
    EXPECT_EQ(ReadStart(link), 46);
    EXPECT_EQ(test_files::Listing(elsewhere), "Ranvik.ini") << "a temporary file was left behind";
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini|elsewhere");
}

// A symbolic link at `link` to `name` in the folder `folder` beside it,
// which is made, with no such file in it: made as a link to a file that is
// then removed, as a link that leads nowhere cannot be made otherwise.
::testing::AssertionResult MakeLinkToAFileNotThere(const std::wstring& link, const std::wstring& folder,
                                                   const std::wstring& name)
{
    const std::wstring beside = link.substr(0, link.rfind(L'\\') + 1);
    const std::wstring full = beside + folder + L"\\" + name;
    if (!CreateDirectoryW((beside + folder).c_str(), nullptr) || !WriteBytes(full, ""))
        return ::testing::AssertionFailure() << "cannot make " << Utf8(full);
    if (::testing::AssertionResult made = MakeSymbolicLink(link, folder + L"\\" + name); !made)
        return made;
    if (!DeleteFileW(full.c_str()) || test_files::Exists(link))
        return ::testing::AssertionFailure() << "the link still leads to " << Utf8(full);
    return ::testing::AssertionSuccess();
}

// A symbolic link to a file that is not there yet (a sync client's folder
// that has not had the file): the write makes the file where the link
// points, and the link stays a link to it. A link into a folder that is not
// there is not replaced by a plain file: the write fails and the link stays.
TEST(IniWrite, WritesThroughASymbolicLinkWhoseFileIsNotThereYet)
{
    TempFolder folder;
    const std::wstring link = folder / L"Ranvik.ini";
    ASSERT_TRUE(MakeLinkToAFileNotThere(link, L"sync", L"Ranvik.ini"));
    WriteInteger(TIniFile(link), L"Ranvik", L"Start", 46);
    const std::wstring made = folder / L"sync\\Ranvik.ini";
    EXPECT_EQ(ReadBytes(made), "[Ranvik]\r\nStart=46\r\n");
    EXPECT_EQ(FinalPathOf(link), FinalPathOf(made)) << "the link is gone";
    EXPECT_EQ(test_files::Listing(folder / L"sync"), "Ranvik.ini") << "a temporary file was left behind";
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini|sync");

    // Into a folder that is not there: nothing to write through to.
    const std::wstring other = folder / L"Other.ini";
    ASSERT_TRUE(MakeLinkToAFileNotThere(other, L"elsewhere", L"Other.ini"));
    test_files::RemoveAll(folder / L"elsewhere");
    TIniFile ini(other);
    ini.WriteWaitMs = 50;
    EXPECT_THROW(WriteInteger(ini, L"Ranvik", L"Start", 46), EIniFileException);
    EXPECT_FALSE(test_files::Exists(other)) << "the link was replaced by a file";
    ASSERT_TRUE(CreateDirectoryW((folder / L"elsewhere").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(folder / L"elsewhere\\Other.ini", "[Ranvik]\r\nStart=3\r\n"));
    EXPECT_EQ(ReadStart(other), 3) << "the link no longer leads to its file";
}

TEST(IniWrite, NamesThatCannotBeStoredAreRefused)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    const std::string content = "[Ranvik]\r\nStart=12\r\n";
    ASSERT_TRUE(WriteBytes(path, content));
    struct Case { std::wstring section, key; };
    const Case cases[] = {
        {L"Ranvik", L""}, {L"", L"Start"}, {L"Ranvik", L"Start\r\nEnd"}, {L"Ranvik", L"a=b"},
        {L"Ran]vik", L"Start"}, {L"Ranvik", L" Start"}, {L"Ranvik", L";Start"}, {L"Ranvik", L"[Start]"},
        {L"Ranvik", std::wstring(L"St\0art", 6)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(WriteInteger(TIniFile(path), c.section, c.key, 1), EIniFileException)
            << "section " << Utf8(c.section) << ", key " << Utf8(c.key);
    }
    EXPECT_EQ(ReadBytes(path), content);
}

TEST(IniWrite, SeveralValuesInOneChange)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    TIniFile ini(path);

    ini.WriteIntegers(L"Ranvik", {{L"Start", 46}, {L"End", 49}});
    EXPECT_EQ(ReadBytes(path), "[Ranvik]\r\nStart=46\r\nEnd=49\r\n");

    ASSERT_TRUE(WriteBytes(path, "[Ranvik]\r\nEnd=3\r\n; kept\r\n"));
    ini.WriteIntegers(L"Ranvik", {{L"Start", 1}, {L"End", 2}});
    EXPECT_EQ(ReadBytes(path), "[Ranvik]\r\nEnd=2\r\nStart=1\r\n; kept\r\n") << "each in place or added, in order";

    const std::string before = ReadBytes(path);
    EXPECT_THROW(ini.WriteIntegers(L"Ranvik", {{L"Start", 7}, {L"a=b", 8}}), EIniFileException);
    EXPECT_EQ(ReadBytes(path), before) << "one name that cannot be stored: none of the values is written";

    // What the file holds already: it is left as it is, not replaced by a
    // copy of itself.
    const std::string identity = FileIdentity(path);
    ini.WriteIntegers(L"Ranvik", {{L"Start", 1}, {L"End", 2}});
    EXPECT_EQ(FileIdentity(path), identity) << "the file was replaced although nothing changed";
    WriteInteger(ini, L"Ranvik", L"Start", 9);
    EXPECT_NE(FileIdentity(path), identity) << "a change replaces the file (else the check above shows nothing)";
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << "a temporary file was left behind";
}

// A file keeps its encoding: UTF-16 in either byte order, with its mark, as
// Notepad and Windows save "Unicode" files; UTF-8 with its mark, read as ANSI
// around it. Every byte but the value's is as it was.
TEST(IniEncodings, AFileIsReadAndWrittenInItsOwnEncoding)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    for (const ini_cases::Encoded& c : ini_cases::Encodings()) {
        ASSERT_TRUE(WriteBytes(path, c.before));
        EXPECT_EQ(ReadInteger(TIniFile(path), L"Ranvik", c.key, kDefault), c.found) << c.name << ": read before";
        WriteInteger(TIniFile(path), L"Ranvik", c.key, c.value);
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
        EXPECT_EQ(ReadInteger(TIniFile(path), L"Ranvik", c.key, kDefault), c.value) << c.name << ": read back";
    }
}

// A file of exactly `size` bytes: `head`, then a comment line filling it.
std::string FileOfSize(const std::string& head, std::size_t size)
{
    std::string bytes = head + ";";
    bytes.resize(size - 2, 'x');
    return bytes + "\r\n";
}

// The reader refuses files larger than the limit, so a write that would make
// one is refused too, and the file stays as it was, still readable.
TEST(IniWrite, NeverLeavesAFileTheReaderRefuses)
{
    constexpr auto limit = static_cast<std::size_t>(TIniFile::MaxFileSize);
    struct Case {
        const char* name;
        std::size_t size;
        const wchar_t* key;
        std::int32_t value;
        bool written;
    };
    const Case cases[] = {
        {"at the limit, a value as long", limit, L"Start", 46, true},
        {"at the limit, a value one digit shorter", limit, L"Start", 5, true},
        {"at the limit, a value one digit longer", limit, L"Start", 123, false},
        {"one byte under the limit, a value one digit longer", limit - 1, L"Start", 123, true},
        {"at the limit, a key added", limit, L"End", 49, false},
    };
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    for (const Case& c : cases) {
        const std::string before = FileOfSize("[Ranvik]\r\nStart=12\r\n", c.size);
        ASSERT_TRUE(WriteBytes(path, before));
        bool written = true;
        try {
            WriteInteger(TIniFile(path), L"Ranvik", c.key, c.value);
        } catch (const EIniFileException&) {
            written = false;
        }
        EXPECT_EQ(written, c.written) << c.name;
        const std::string after = ReadBytes(path);
        EXPECT_LE(after.size(), limit) << c.name;
        if (!c.written) {
            EXPECT_TRUE(after == before) << c.name << ": the refused write changed the file";
        }
        EXPECT_EQ(ReadStart(path), std::wstring(c.key) == L"Start" && c.written ? c.value : 12)
            << c.name << ": read after";
    }
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << "a temporary file was left behind";
}

// Files another program put beside the settings file, under any names it
// could guess, do not stop a write; the temporary files an earlier write
// left when it was cut short go; nothing else is touched.
TEST(IniWrite, PlantedNamesAreNoObstacleAndLeftoversOfOurOwnGo)
{
    struct Planted {
        std::wstring name;
        bool isFolder;
        bool stays;
    };
    std::vector<Planted> planted;
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    for (int n = 0; n < 100; ++n)
        planted.push_back({L"Ranvik.ini." + pid + L"-" + std::to_wstring(n) + L".tmp", false, true});
    const Planted others[] = {
        {L"Ranvik.ini.0123456789abcdef.tmp", false, false},   // a leftover of ours
        {L"Ranvik.ini.00000000ffffffff.tmp", false, false},   // another
        {L"Ranvik.ini.tmp", false, true},
        {L"Ranvik.ini.0123456789abcde.tmp", false, true},     // one digit short
        {L"Ranvik.ini.FEDCBA9876543210.tmp", false, true},    // capitals
        {L"Ranvik.ini.0123456789abcdef.tmp.bak", false, true},
        {L"Other.ini.0123456789abcdef.tmp", false, true},     // another file's
        {L"Ranvik.ini.1111111111111111.tmp", true, true},     // a folder
    };
    planted.insert(planted.end(), std::begin(others), std::end(others));

    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    ASSERT_TRUE(WriteBytes(path, "[Ranvik]\r\nStart=12\r\n"));
    std::vector<std::string> expected = {"Ranvik.ini"};
    for (const Planted& p : planted) {
        if (p.isFolder)
            ASSERT_TRUE(CreateDirectoryW((folder / p.name).c_str(), nullptr)) << Utf8(p.name);
        else
            ASSERT_TRUE(WriteBytes(folder / p.name, "planted"));
        if (p.stays)
            expected.push_back(Utf8(p.name));
    }
    std::sort(expected.begin(), expected.end());
    std::string expectedListing;
    for (const std::string& name : expected)
        expectedListing += (expectedListing.empty() ? "" : "|") + name;

    WriteInteger(TIniFile(path), L"Ranvik", L"Start", 46);
    EXPECT_EQ(ReadBytes(path), "[Ranvik]\r\nStart=46\r\n");
    EXPECT_EQ(test_files::Listing(folder.Path()), expectedListing);
    EXPECT_EQ(ReadBytes(folder / L"Ranvik.ini.tmp"), "planted");
}

// Another writer of the same file in a thread of its own: it takes the
// writers' lock and keeps it until it is told to let go or to end without
// letting go (as a process killed in the middle of a write does).
class OtherWriter {
public:
    explicit OtherWriter(const std::wstring& lockName)
        : holding_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = std::thread([this, lockName] {
            const vcl::HandleGuard mutex(CreateMutexW(nullptr, FALSE, lockName.c_str()));
            WaitForSingleObject(mutex.Get(), INFINITE);
            SetEvent(holding_.Get());
            WaitForSingleObject(done_.Get(), INFINITE);
            if (letGo_)
                ReleaseMutex(mutex.Get());
        });
        EXPECT_EQ(WaitForSingleObject(holding_.Get(), 10000), WAIT_OBJECT_0) << "the other writer never took the lock";
    }
    ~OtherWriter() { End(true); }

    void End(bool letGo)
    {
        if (!thread_.joinable())
            return;
        letGo_ = letGo;
        SetEvent(done_.Get());
        thread_.join();
    }

private:
    vcl::HandleGuard holding_;
    vcl::HandleGuard done_;
    bool letGo_ = true;
    std::thread thread_;
};

// A settings file that holds a start town, alone in a folder of its own:
// what a write that has to wait must leave as it was.
class IniWriteWaiting : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WriteBytes(path, content)); }

    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    const std::string content = "[Ranvik]\r\nStart=12\r\n";
    TIniFile ini{path};
};

TEST_F(IniWriteWaiting, WaitsForItsTurnAndGivesUpAfterItsWait)
{
    ini.WriteWaitMs = 100;
    ini.ReadWaitMs = 100;

    EXPECT_EQ(TIniFile(folder.Path() + L"\\.\\RANVIK.INI").LockName(), ini.LockName())
        << "the same file spelt otherwise";
    EXPECT_NE(TIniFile(folder / L"Other.ini").LockName(), ini.LockName());

    {
        OtherWriter other(ini.LockName());
        EXPECT_THROW(WriteInteger(ini, L"Ranvik", L"Start", 46), EIniFileException) << "the lock is held";
        EXPECT_EQ(ReadBytes(path), content);
        EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini");
        EXPECT_EQ(ReadInteger(ini, L"Ranvik", L"Start", kDefault), 12) << "a read goes ahead after its wait";
        other.End(true);
        EXPECT_NO_THROW(WriteInteger(ini, L"Ranvik", L"Start", 46)) << "the other writer let go";
        EXPECT_EQ(ReadStart(path), 46);
    }
    {
        OtherWriter other(ini.LockName());
        other.End(false);
        EXPECT_NO_THROW(WriteInteger(ini, L"Ranvik", L"Start", 47)) << "the other writer ended holding the lock";
        EXPECT_EQ(ReadStart(path), 47);
    }
}

// Another program holds the file, and while the write pauses for it,
// another writer of ours takes the lock: the wait for the turn is what is
// left of the write's one wait, not a wait of its own, so the write gives up
// when that one wait is over (on a clock of the test's, the write's own
// wait).
TEST_F(IniWriteWaiting, AWaitForTheTurnComesOutOfTheWritesOneWait)
{
    ASSERT_EQ(ini.WriteWaitMs, TIniFile::DefaultWriteWaitMs);
    std::optional<OtherWriter> other;
    {
        const test_files::HeldOpen holder(path);
        test_files::TestRetryClock clock;
        clock.OnFirstPause = [&] { other.emplace(ini.LockName()); };
        EXPECT_THROW(WriteInteger(ini, L"Ranvik", L"Start", 46), EIniFileException);
        EXPECT_TRUE(other.has_value()) << "the write never paused for the file";
        EXPECT_EQ(clock.PassedMs(), TIniFile::DefaultWriteWaitMs)
            << "the write's waits for the file and for its turn, in " << clock.Pauses() << " pauses";
    }
    EXPECT_EQ(ReadBytes(path), content);
    EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini");
}

// Another instance killed while it held the file's lock: the lock counts as
// taken by the next write, which is made and then gives the lock back, so
// that the write after it (another instance's, in a thread of its own here)
// finds it free.
TEST(IniWrite, TheLockOfAKilledProcessIsTakenAndGivenBack)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    ASSERT_TRUE(WriteBytes(path, "[Ranvik]\r\nStart=12\r\n"));
    TIniFile ini(path);
    // The lock outlives its holder only while someone else has it open, as
    // an instance waiting for its turn has: else the next write finds a new
    // lock, and nothing abandoned.
    const vcl::HandleGuard waiting(CreateMutexW(nullptr, FALSE, ini.LockName().c_str()));
    {
        test_files::OtherProgramHolding other(L"mutex", ini.LockName());
        ASSERT_TRUE(other.Holding());
        other.Kill();
    }
    EXPECT_NO_THROW(WriteInteger(ini, L"Ranvik", L"Start", 46)) << "the lock its holder left when killed";
    EXPECT_EQ(ReadStart(path), 46);

    bool written = false;
    std::thread([&] {
        try {
            WriteInteger(TIniFile(path), L"Ranvik", L"Start", 47);
            written = true;
        } catch (const EIniFileException&) {
        }
    }).join();
    EXPECT_TRUE(written) << "the write that took the lock did not give it back";
    EXPECT_EQ(ReadStart(path), 47);
}

// ---- Two processes writing at once ------------------------------------------

constexpr wchar_t kWriterVariable[] = L"TEEKAJA_INI_WRITER";
constexpr std::int32_t kRounds = 100;

// The writer's side: "<file>|<id>|<first key>|<second key>|<own keys: 1/0>".
// Writes both keys at once, kRounds times, the value id * 100000 + round.
// Before each write it reads the file as another instance starting up would,
// and then looks at it as it is at one moment (holding the file's lock, so
// that no write comes between its two reads): the two keys must hold one
// pair, and keys no one else writes must hold this writer's last values
// (another writer must not have put back older ones). The exit code counts
// what was wrong: 1000 for each such look, 1 for each write that failed.
int Writer(const std::wstring& job)
{
    std::vector<std::wstring> parts;
    for (std::size_t from = 0, bar;; from = bar + 1) {
        bar = job.find(L'|', from);
        parts.push_back(job.substr(from, bar == std::wstring::npos ? bar : bar - from));
        if (bar == std::wstring::npos)
            break;
    }
    if (parts.size() != 5)
        return 99999;
    const std::int32_t base = std::stoi(parts[1]) * 100000;
    const bool ownKeys = parts[4] == L"1";
    TIniFile ini(parts[0]);
    const vcl::HandleGuard lock(CreateMutexW(nullptr, FALSE, ini.LockName().c_str()));
    int wrong = 0;
    int failed = 0;
    for (std::int32_t round = 1; round <= kRounds; ++round) {
        ReadInteger(ini, L"Ranvik", parts[2], -1);
        WaitForSingleObject(lock.Get(), INFINITE);
        const std::int32_t first = ReadInteger(ini, L"Ranvik", parts[2], -1);
        const std::int32_t second = ReadInteger(ini, L"Ranvik", parts[3], -1);
        ReleaseMutex(lock.Get());
        const std::int32_t mine = round == 1 ? -1 : base + round - 1;
        if (first != second || (ownKeys && first != mine))
            ++wrong;
        try {
            ini.WriteIntegers(L"Ranvik", {{parts[2], base + round}, {parts[3], base + round}});
        } catch (const EIniFileException&) {
            ++failed;
        }
    }
    return wrong * 1000 + failed;
}

PROCESS_INFORMATION StartWriter(const std::wstring& job)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(kWriterVariable, job.c_str());
    PROCESS_INFORMATION pi{};
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\"";
    // Started suspended, so that both begin together.
    const BOOL started = CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                        nullptr, &si, &pi);
    SetEnvironmentVariableW(kWriterVariable, nullptr);
    EXPECT_TRUE(started) << "cannot start a writer, error " << GetLastError();
    return pi;
}

TEST(IniWriters, TwoProcessesWritingAtOnceLoseNothingAndMixNothing)
{
    struct Case {
        const char* name;
        const wchar_t* keys[2][2];
        bool ownKeys;
    };
    const Case cases[] = {
        {"each its own keys", {{L"Start1", L"End1"}, {L"Start2", L"End2"}}, true},
        {"both the same keys", {{L"Start", L"End"}, {L"Start", L"End"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::wstring path = folder / L"Ranvik.ini";
        PROCESS_INFORMATION writers[2];
        for (int w = 0; w < 2; ++w)
            writers[w] = StartWriter(path + L"|" + std::to_wstring(w + 1) + L"|" + c.keys[w][0] + L"|" + c.keys[w][1]
                                     + L"|" + (c.ownKeys ? L"1" : L"0"));
        for (const PROCESS_INFORMATION& pi : writers)
            if (pi.hThread)
                ResumeThread(pi.hThread);
        for (int w = 0; w < 2; ++w) {
            if (!writers[w].hProcess)
                continue;
            DWORD exitCode = 0;
            // A safety net only: the writers end by themselves.
            EXPECT_TRUE(test_process::WaitForExit(writers[w].hProcess, 50000, &exitCode)) << "writer " << w + 1;
            EXPECT_EQ(exitCode, 0u) << "writer " << w + 1 << ": " << exitCode / 1000
                                    << " looks at the file found a lost or mixed pair, " << exitCode % 1000
                                    << " writes failed";
            CloseHandle(writers[w].hThread);
            CloseHandle(writers[w].hProcess);
        }

        const std::string after = ReadBytes(path);
        const TIniFile ini(path);
        if (c.ownKeys) {
            for (int w = 0; w < 2; ++w)
                for (const wchar_t* key : c.keys[w])
                    EXPECT_EQ(ReadInteger(ini, L"Ranvik", key, -1), (w + 1) * 100000 + kRounds)
                        << Utf8(key) << " in:\n" << after;
        } else {
            const std::int32_t start = ReadInteger(ini, L"Ranvik", L"Start", -1);
            EXPECT_EQ(ReadInteger(ini, L"Ranvik", L"End", -1), start) << after;
            EXPECT_TRUE(start == 100000 + kRounds || start == 200000 + kRounds) << "the last pair of one of them:\n"
                                                                               << after;
        }
        EXPECT_EQ(test_files::Listing(folder.Path()), "Ranvik.ini") << "a temporary file was left behind";
    }
}

// A save of the pair Start=5, End=6 to the file named, for tests of the
// host's side (ini_host_mode.sh): 0 when it was made.
int SaveForTheHost(const std::wstring& path)
{
    try {
        TIniFile(path).WriteIntegers(L"Ranvik", {{L"Start", 5}, {L"End", 6}});
        return 0;
    } catch (const EIniFileException&) {
        return 1;
    }
}

// A read of the file named, for tests of the host's side: prints
// "Start=<value> unreadable=<0 or 1>" (the default 46 when there is no
// value).
int ReadForTheHost(const std::wstring& path)
{
    bool unreadable = false;
    const std::int32_t start = TIniFile(path).ReadIntegers(L"Ranvik", {{L"Start", 46}}, &unreadable).front();
    std::printf("Start=%d unreadable=%d\n", static_cast<int>(start), unreadable ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const wchar_t* job = _wgetenv(kWriterVariable))
        return Writer(job);
    if (const wchar_t* path = _wgetenv(L"TEEKAJA_INI_SAVE"))
        return SaveForTheHost(path);
    if (const wchar_t* path = _wgetenv(L"TEEKAJA_INI_READ"))
        return ReadForTheHost(path);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
