// Replacing a file in one step, on real files: the extended-length paths it
// goes by (a folder of 300 characters included), the temporary file written
// once and kept for another try while another program holds the file, and
// which leftovers a replacement removes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FileReplace.h"
#include "IniFiles.h"
#include "ini_one_key.h"
#include "settings_test_support.h"

namespace vcl {

void PrintTo(Outcome outcome, std::ostream* os)
{
    *os << (outcome == Outcome::Done ? "Done" : outcome == Outcome::Held ? "Held" : "Failed");
}

} // namespace vcl

namespace {

using test_files::Listing;
using test_files::ReadBytes;
using test_files::TempFolder;
using test_files::WriteBytes;
using test_gui::Utf8;
using test_ini::ReadInteger;

std::wstring CurrentFolder()
{
    std::wstring folder(32768, L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

TEST(ExtendedPath, IsFullNormalAndPrefixed)
{
    const std::wstring here = CurrentFolder();
    ASSERT_TRUE(here.size() >= 2 && here[1] == L':') << Utf8(here);
    const std::wstring drive = here.substr(0, 2);
    const std::wstring parent = here.substr(0, here.find_last_of(L'\\') == 2 ? 3 : here.find_last_of(L'\\'));
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\Ranvik.ini";
    struct Case { std::wstring path, expected; };
    const Case cases[] = {
        {L"C:\\Teekaja\\Ranvik.ini", L"\\\\?\\C:\\Teekaja\\Ranvik.ini"},
        {L"C:/Teekaja/Ranvik.ini", L"\\\\?\\C:\\Teekaja\\Ranvik.ini"},
        {L"C:\\Teekaja\\other\\..\\.\\Ranvik.ini", L"\\\\?\\C:\\Teekaja\\Ranvik.ini"},
        {L"Ranvik.ini", L"\\\\?\\" + here + L"\\Ranvik.ini"},
        {L"..\\Ranvik.ini", L"\\\\?\\" + (parent.back() == L'\\' ? parent : parent + L"\\") + L"Ranvik.ini"},
        {L"\\Ranvik.ini", L"\\\\?\\" + drive + L"\\Ranvik.ini"},
        {L"\\\\server\\share\\Teekaja\\Ranvik.ini", L"\\\\?\\UNC\\server\\share\\Teekaja\\Ranvik.ini"},
        {L"//server/share/Ranvik.ini", L"\\\\?\\UNC\\server\\share\\Ranvik.ini"},
        {L"\\\\?\\C:\\Teekaja\\Ranvik.ini", L"\\\\?\\C:\\Teekaja\\Ranvik.ini"},
        {L"\\\\?\\UNC\\server\\share\\Ranvik.ini", L"\\\\?\\UNC\\server\\share\\Ranvik.ini"},
        {L"\\\\.\\C:\\Ranvik.ini", L"\\\\.\\C:\\Ranvik.ini"},
        // A folder of 300 characters, past MAX_PATH.
        {deep, L"\\\\?\\" + deep},
        {L"C:\\" + std::wstring(300, L'd') + L"\\x\\..\\Ranvik.ini", L"\\\\?\\" + deep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vcl::ExtendedPath(c.path), c.expected) << "path: " << Utf8(c.path);
}

TEST(TempName, OnlyOwnTemporaryNames)
{
    struct Case { const wchar_t* found; bool own; };
    const Case cases[] = {
        {L"Ranvik.ini.0123456789abcdef.tmp", true},
        {L"RANVIK.INI.0123456789abcdef.tmp", true},
        {L"Ranvik.ini.0123456789ABCDEF.tmp", false},
        {L"Ranvik.ini.0123456789abcde.tmp", false},
        {L"Ranvik.ini.0123456789abcdef0.tmp", false},
        {L"Ranvik.ini.0123456789abcdeg.tmp", false},
        {L"Ranvik.ini_0123456789abcdef.tmp", false},
        {L"Ranvik.ini.0123456789abcdef.bak", false},
        {L"Other.ini.0123456789abcdef.tmp", false},
        {L"Ranvik.ini", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vcl::IsOwnTempName(c.found, L"Ranvik.ini"), c.own) << Utf8(c.found);
}

// A settings file in a folder of 300 characters is read and saved, its
// temporary file beside it, none left.
TEST(LongFolder, ReadAndSaved)
{
    TempFolder temp;
    // Folders of up to a hundred characters each, as a file system takes no
    // longer names.
    std::wstring folder = temp.Path();
    while (folder.size() < 300) {
        folder += L"\\" + std::wstring(std::min<std::size_t>(100, 300 - folder.size() - 1), L'f');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr))
            << "error " << GetLastError() << " making " << Utf8(folder);
    }
    ASSERT_EQ(folder.size(), 300u);
    const std::wstring path = folder + L"\\Ranvik.ini";
    ASSERT_TRUE(WriteBytes(L"\\\\?\\" + path, "[Ranvik]\r\nStart=3\r\nEnd=17\r\n"));

    vcl::TIniFile ini(path);
    EXPECT_EQ(ReadInteger(ini, L"Ranvik", L"End", -1), 17);
    ini.WriteIntegers(L"Ranvik", {{L"Start", 5}, {L"End", 6}});
    EXPECT_EQ(ReadBytes(L"\\\\?\\" + path), "[Ranvik]\r\nStart=5\r\nEnd=6\r\n");
    EXPECT_EQ(Listing(L"\\\\?\\" + folder), "Ranvik.ini") << "a temporary file was left";
    test_files::RemoveAll(L"\\\\?\\" + temp.Path());
}

// Written once and flushed; while another program holds the file, the move
// is refused and the temporary file stays for the next try, which moves it
// once the file is free. Given up, it goes.
TEST(TempFile, WrittenOnceAndMovedWhenTheFileIsFree)
{
    TempFolder folder;
    const std::wstring path = vcl::ExtendedPath(folder / L"Ranvik.ini");
    ASSERT_TRUE(WriteBytes(path, "old"));
    vcl::Kept kept;
    std::string bytes;
    ASSERT_EQ(vcl::ReadFileBytes(path, 100, bytes, &kept), vcl::Load::Read);
    {
        std::optional<vcl::TempFile> temp = vcl::TempFile::Write(path, "new", kept);
        ASSERT_TRUE(temp);
        EXPECT_EQ(ReadBytes(temp->Path()), "new");
        {
            test_files::OtherProgramHolding other(L"read", path);
            EXPECT_EQ(temp->MoveIntoPlace(), vcl::Outcome::Held);
            EXPECT_TRUE(temp->Exists()) << "the temporary file went with a refused move";
            EXPECT_EQ(ReadBytes(path), "old");
        }
        EXPECT_EQ(temp->MoveIntoPlace(), vcl::Outcome::Done);
        EXPECT_EQ(ReadBytes(path), "new");
    }
    EXPECT_EQ(Listing(folder.Path()), "Ranvik.ini");

    {
        std::optional<vcl::TempFile> temp = vcl::TempFile::Write(path, "unused", kept);
        ASSERT_TRUE(temp);
        EXPECT_EQ(Listing(folder.Path()).size(), std::string("Ranvik.ini|Ranvik.ini.0123456789abcdef.tmp").size());
    }
    EXPECT_EQ(Listing(folder.Path()), "Ranvik.ini") << "a temporary file not moved was left";
    EXPECT_EQ(ReadBytes(path), "new");
}

// Leftovers of a replacement cut short go, but not the one still to be
// moved, nor anything else.
TEST(TempFile, StaleOnesGoButNotTheOneKept)
{
    TempFolder folder;
    const std::wstring path = folder / L"Ranvik.ini";
    const std::vector<std::wstring> names = {
        L"Ranvik.ini", L"Ranvik.ini.0000000000000001.tmp", L"Ranvik.ini.0000000000000002.tmp",
        L"Ranvik.ini.0000000000000003.tmp", L"Ranvik.ini.x.tmp", L"Other.ini.0000000000000001.tmp",
    };
    for (const std::wstring& name : names)
        ASSERT_TRUE(WriteBytes(folder / name, "x"));
    vcl::RemoveStaleTempFiles(vcl::ExtendedPath(path), vcl::ExtendedPath(folder / L"Ranvik.ini.0000000000000002.tmp"));
    EXPECT_EQ(Listing(folder.Path()),
              "Other.ini.0000000000000001.tmp|Ranvik.ini|Ranvik.ini.0000000000000002.tmp|Ranvik.ini.x.tmp");
}

} // namespace
