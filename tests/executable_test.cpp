// Ranvik.exe as it leaves the build: what Explorer's properties page, the
// loader and a user starting it from a shortcut see of the file.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Handles.h"
#include "process_support.h"
#include "settings_test_support.h"

#ifndef RANVIK_EXE
#error "RANVIK_EXE must name the built Ranvik.exe"
#endif

namespace {

using test_gui::PumpUntil;
using test_gui::Utf8;
using test_process::ChildrenOfClass;
using test_process::ChildTexts;
using test_process::ReadFileBytes;
using test_process::WindowText;

// The build hands us a host path; under Wine the host's root is drive Z:.
std::wstring RanvikPath()
{
    std::wstring w = L"" RANVIK_EXE;
    std::replace(w.begin(), w.end(), L'/', L'\\');
    if (!w.empty() && w[0] == L'\\')
        w = L"Z:" + w;
    return w;
}

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

std::string Hex(DWORD v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(v));
    return buf;
}

constexpr WORD kEstonian = MAKELANGID(LANG_ESTONIAN, SUBLANG_DEFAULT); // 0x0425
constexpr WORD kBaltic = 1257;                                         // 0x04E9

// The file loaded for its resources only: nothing of it runs.
class ResourceFile {
public:
    ResourceFile()
        : module_(LoadLibraryExW(RanvikPath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~ResourceFile()
    {
        if (module_)
            FreeLibrary(module_);
    }
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    HMODULE Module() const { return module_; }

    // The bytes of one resource in one language, or nothing.
    std::optional<std::vector<BYTE>> Find(LPCWSTR type, LPCWSTR name, WORD language) const
    {
        HRSRC info = FindResourceExW(module_, type, name, language);
        if (!info)
            return std::nullopt;
        HGLOBAL loaded = LoadResource(module_, info);
        const auto* data = static_cast<const BYTE*>(LockResource(loaded));
        if (!data)
            return std::nullopt;
        return std::vector<BYTE>(data, data + SizeofResource(module_, info));
    }

private:
    HMODULE module_;
};

// ------------------------------------------------------------ version

class RanvikExeVersion : public ::testing::Test {
protected:
    void SetUp() override
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(RanvikPath().c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource in " << ::testing::PrintToString(RanvikPath());
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(RanvikPath().c_str(), 0, size, block_.data()));
    }

    // The value under `path`, as VerQueryValueW gives it to the shell.
    std::optional<std::pair<const void*, UINT>> Query(const std::wstring& path)
    {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block_.data(), path.c_str(), &value, &length))
            return std::nullopt;
        return std::make_pair(static_cast<const void*>(value), length);
    }

    std::vector<BYTE> block_;
};

TEST_F(RanvikExeVersion, FixedPartReadsAsTabled)
{
    auto found = Query(L"\\");
    ASSERT_TRUE(found) << "no fixed part";
    ASSERT_GE(found->second, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, found->first, sizeof fixed);

    struct Field { const char* name; DWORD expected; DWORD actual; };
    const Field fields[] = {
        {"Signature", 0xFEEF04BD, fixed.dwSignature},
        {"Structure version", 0x00010000, fixed.dwStrucVersion},
        {"File version (2.0)", 0x00020000, fixed.dwFileVersionMS},
        {"File version (.0.0)", 0x00000000, fixed.dwFileVersionLS},
        {"Product version (2.0)", 0x00020000, fixed.dwProductVersionMS},
        {"Product version (.0.0)", 0x00000000, fixed.dwProductVersionLS},
        {"File flags mask", 0x3F, fixed.dwFileFlagsMask},
        {"File flags", 0, fixed.dwFileFlags},
        {"Operating system", 0x4, fixed.dwFileOS},
        {"File type", 0x1, fixed.dwFileType},
        {"File subtype", 0, fixed.dwFileSubtype},
        {"File date (high)", 0, fixed.dwFileDateMS},
        {"File date (low)", 0, fixed.dwFileDateLS},
    };
    for (const Field& f : fields)
        EXPECT_EQ(f.actual, f.expected) << f.name << ": expected " << Hex(f.expected) << ", got " << Hex(f.actual);
}

struct StringValue {
    const wchar_t* key;
    const wchar_t* value;
};

// In the order the file must hold them.
const StringValue kStrings[] = {
    {L"CompanyName", L"Teekaja arendajad"},
    {L"FileDescription", L"Teekaja"},
    {L"FileVersion", L"2.0.0.0"},
    {L"InternalName", L"Ranvik.exe"},
    {L"LegalCopyright", L"Teekaja arendajad"},
    {L"LegalTrademarks", L""},
    {L"OriginalFilename", L"Ranvik.exe"},
    {L"ProductName", L"Teekaja"},
    {L"ProductVersion", L"2.0.0.0"},
    {L"Comments", L"Teekaja"},
};

TEST_F(RanvikExeVersion, StringsReadAsTheShellAsksForThem)
{
    for (const StringValue& s : kStrings) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\042504E9\\") + s.key;
        auto found = Query(path);
        ASSERT_TRUE(found) << ::testing::PrintToString(path) << " is missing";
        const auto* text = static_cast<const wchar_t*>(found->first);
        const std::wstring actual = found->second ? std::wstring(text, wcsnlen(text, found->second)) : L"";
        EXPECT_EQ(actual, s.value) << ::testing::PrintToString(s.key);
    }
}

TEST_F(RanvikExeVersion, TranslationIsEstonianWithTheBalticCodePage)
{
    auto found = Query(L"\\VarFileInfo\\Translation");
    ASSERT_TRUE(found) << "no Translation entry";
    ASSERT_EQ(found->second, 4u) << "expected exactly one language/code-page pair";
    WORD pair[2];
    std::memcpy(pair, found->first, sizeof pair);
    EXPECT_EQ(pair[0], kEstonian) << "language " << Hex(pair[0]);
    EXPECT_EQ(pair[1], kBaltic) << "code page " << Hex(pair[1]);
}

// One node of the version resource's tree: key, text value and children.
struct VersionNode {
    std::wstring Key;
    std::wstring Text;
    std::vector<VersionNode> Children;
};

std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Reads the node at `at`; false when the data does not hold together.
bool ReadNode(const std::vector<BYTE>& data, std::size_t at, VersionNode& node, std::size_t& length)
{
    if (at + 6 > data.size())
        return false;
    WORD head[3];
    std::memcpy(head, data.data() + at, sizeof head);
    length = head[0];
    const WORD valueLength = head[1];
    const bool isText = head[2] == 1;
    if (length < 6 || at + length > data.size())
        return false;
    std::size_t p = at + 6;
    for (;;) {
        if (p + 2 > at + length)
            return false;
        wchar_t c;
        std::memcpy(&c, data.data() + p, 2);
        p += 2;
        if (c == 0)
            break;
        node.Key += c;
    }
    p = at + Align4(p - at);
    const std::size_t valueBytes = isText ? valueLength * 2u : valueLength;
    if (isText) {
        for (std::size_t i = 0; i < valueLength && p + 2 * i + 2 <= at + length; ++i) {
            wchar_t c;
            std::memcpy(&c, data.data() + p + 2 * i, 2);
            if (c == 0)
                break;
            node.Text += c;
        }
    }
    p = at + Align4(p + valueBytes - at);
    while (p < at + length) {
        VersionNode child;
        std::size_t childLength = 0;
        if (!ReadNode(data, p, child, childLength))
            return false;
        node.Children.push_back(std::move(child));
        p += Align4(childLength);
    }
    return true;
}

// Explorer lists the strings in the order the file holds them, so the order
// is part of what the user sees.
TEST(RanvikExeVersionTree, OneEstonianStringTableWithTheKeysInOrder)
{
    ResourceFile file;
    ASSERT_TRUE(file.Module());
    auto data = file.Find(RT_VERSION, MAKEINTRESOURCEW(1), kEstonian);
    ASSERT_TRUE(data) << "no version resource number 1 in language 0x0425";

    VersionNode root;
    std::size_t length = 0;
    ASSERT_TRUE(ReadNode(*data, 0, root, length)) << "the version resource does not hold together";
    ASSERT_EQ(root.Key, L"VS_VERSION_INFO");

    const VersionNode* strings = nullptr;
    for (const VersionNode& child : root.Children)
        if (child.Key == L"StringFileInfo")
            strings = &child;
    ASSERT_TRUE(strings) << "no StringFileInfo";
    ASSERT_EQ(strings->Children.size(), 1u) << "expected one string table";
    const VersionNode& table = strings->Children.front();
    EXPECT_EQ(table.Key, L"042504E9");

    std::vector<std::wstring> expectedKeys, actualKeys;
    for (const StringValue& s : kStrings)
        expectedKeys.push_back(s.key);
    for (const VersionNode& entry : table.Children)
        actualKeys.push_back(entry.Key);
    EXPECT_EQ(actualKeys, expectedKeys);
}

// ------------------------------------------------------------ icon

TEST(RanvikExeIcon, OneImage32x32At8BitsIn2216BytesInEstonian)
{
    ResourceFile file;
    ASSERT_TRUE(file.Module());
    auto group = file.Find(RT_GROUP_ICON, L"MAINICON", kEstonian);
    ASSERT_TRUE(group) << "no icon group MAINICON in language 0x0425";

#pragma pack(push, 2)
    struct GroupHeader { WORD Reserved, Type, Count; };
    struct GroupEntry { BYTE Width, Height, ColorCount, Reserved; WORD Planes, BitCount; DWORD BytesInRes; WORD Id; };
#pragma pack(pop)
    ASSERT_GE(group->size(), sizeof(GroupHeader));
    GroupHeader header;
    std::memcpy(&header, group->data(), sizeof header);
    EXPECT_EQ(header.Type, 1) << "not an icon group";
    ASSERT_EQ(header.Count, 1) << "expected one image";
    ASSERT_EQ(group->size(), sizeof(GroupHeader) + sizeof(GroupEntry));
    GroupEntry entry;
    std::memcpy(&entry, group->data() + sizeof header, sizeof entry);
    EXPECT_EQ(entry.Width, 32);
    EXPECT_EQ(entry.Height, 32);
    EXPECT_EQ(entry.ColorCount, 0) << "a 256-colour palette is written as 0";
    EXPECT_EQ(entry.BitCount, 8);
    EXPECT_EQ(entry.BytesInRes, 2216u);

    auto image = file.Find(RT_ICON, MAKEINTRESOURCEW(entry.Id), kEstonian);
    ASSERT_TRUE(image) << "the group's image " << entry.Id << " is not there in language 0x0425";
    ASSERT_EQ(image->size(), 2216u);

    // 40-byte header (height counts image and mask), 256 palette entries,
    // 32 rows of 32 one-byte pixels, 32 rows of a 4-byte mask.
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, image->data(), sizeof bih);
    EXPECT_EQ(bih.biSize, 40u);
    EXPECT_EQ(bih.biWidth, 32);
    EXPECT_EQ(bih.biHeight, 64);
    EXPECT_EQ(bih.biBitCount, 8);
    EXPECT_EQ(bih.biCompression, static_cast<DWORD>(BI_RGB));
    const BYTE* pixels = image->data() + 40 + 256 * 4;
    const BYTE* mask = pixels + 32 * 32;
    std::vector<bool> used(256);
    int transparent = 0;
    for (int i = 0; i < 32 * 32; ++i) {
        used[pixels[i]] = true;
        if (mask[i / 8] & (0x80 >> (i % 8)))
            ++transparent;
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), true), 5) << "colours used";
    EXPECT_GT(transparent, 0) << "the background must be transparent";
    EXPECT_LT(transparent, 32 * 32) << "the car must show";

    // And Windows makes a 32 x 32 icon of it.
    auto icon = static_cast<HICON>(LoadImageW(file.Module(), L"MAINICON", IMAGE_ICON, 32, 32, 0));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    EXPECT_EQ(bm.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

// ------------------------------------------------------------ PE file

class RanvikExeImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto file = ReadFileBytes(RanvikPath());
        ASSERT_TRUE(file) << "cannot read " << ::testing::PrintToString(RanvikPath());
        bytes_.assign(file->begin(), file->end());
        ASSERT_GE(bytes_.size(), sizeof(IMAGE_DOS_HEADER));
        IMAGE_DOS_HEADER dos;
        std::memcpy(&dos, bytes_.data(), sizeof dos);
        ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
        ntAt_ = static_cast<std::size_t>(dos.e_lfanew);
        ASSERT_LE(ntAt_ + sizeof(IMAGE_NT_HEADERS64), bytes_.size());
        std::memcpy(&nt_, bytes_.data() + ntAt_, sizeof nt_);
        ASSERT_EQ(nt_.Signature, IMAGE_NT_SIGNATURE);
        ASSERT_EQ(nt_.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
        ASSERT_EQ(nt_.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
        const std::size_t sectionsAt = ntAt_ + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                       nt_.FileHeader.SizeOfOptionalHeader;
        for (int i = 0; i < nt_.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER s;
            ASSERT_LE(sectionsAt + (i + 1) * sizeof s, bytes_.size());
            std::memcpy(&s, bytes_.data() + sectionsAt + i * sizeof s, sizeof s);
            sections_.push_back(s);
        }
    }

    const IMAGE_DATA_DIRECTORY& Directory(int index) const { return nt_.OptionalHeader.DataDirectory[index]; }

    // Where the byte the loader would map at `rva` lies in the file.
    std::optional<std::size_t> Offset(DWORD rva) const
    {
        for (const IMAGE_SECTION_HEADER& s : sections_) {
            const DWORD size = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + size) {
                const std::size_t at = s.PointerToRawData + (rva - s.VirtualAddress);
                if (at < bytes_.size())
                    return at;
            }
        }
        return std::nullopt;
    }

    std::string TextAt(DWORD rva) const
    {
        auto at = Offset(rva);
        if (!at)
            return "(outside the file)";
        std::string s;
        for (std::size_t i = *at; i < bytes_.size() && bytes_[i]; ++i)
            s += static_cast<char>(bytes_[i]);
        return s;
    }

    template <typename T> std::optional<T> ReadAt(DWORD rva) const
    {
        auto at = Offset(rva);
        if (!at || *at + sizeof(T) > bytes_.size())
            return std::nullopt;
        T value;
        std::memcpy(&value, bytes_.data() + *at, sizeof value);
        return value;
    }

    // Every DLL the loader must find for the program, delay-loaded ones too.
    std::vector<std::string> ImportedDlls() const
    {
        std::vector<std::string> names;
        const IMAGE_DATA_DIRECTORY& imports = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        for (DWORD rva = imports.VirtualAddress; imports.Size; rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            auto d = ReadAt<IMAGE_IMPORT_DESCRIPTOR>(rva);
            if (!d || d->Name == 0)
                break;
            names.push_back(TextAt(d->Name));
        }
        const IMAGE_DATA_DIRECTORY& delayed = Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
        for (DWORD rva = delayed.VirtualAddress; delayed.Size; rva += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
            auto d = ReadAt<IMAGE_DELAYLOAD_DESCRIPTOR>(rva);
            if (!d || d->DllNameRVA == 0)
                break;
            names.push_back(TextAt(d->DllNameRVA));
        }
        return names;
    }

    std::vector<char> bytes_;
    std::size_t ntAt_ = 0;
    IMAGE_NT_HEADERS64 nt_{};
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

TEST_F(RanvikExeImage, AskedForRandomHighAddressesAndNoExecutableData)
{
    struct Flag { const char* name; WORD bit; };
    const Flag flags[] = {
        {"DYNAMIC_BASE (ASLR)", IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE},
        {"NX_COMPAT (DEP)", IMAGE_DLLCHARACTERISTICS_NX_COMPAT},
        {"HIGH_ENTROPY_VA", IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA},
    };
    const WORD actual = nt_.OptionalHeader.DllCharacteristics;
    for (const Flag& f : flags)
        EXPECT_TRUE(actual & f.bit) << f.name << " is not set; DllCharacteristics " << Hex(actual);

    // ASLR can only move an image that kept its relocations.
    EXPECT_FALSE(nt_.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED) << "relocations stripped";
    EXPECT_GT(Directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u) << "no relocation table";
}

TEST_F(RanvikExeImage, ImportsOnlyDllsThatCannotBePlantedBesideIt)
{
    // Known DLLs and API sets are always taken from System32 (or resolved
    // by the loader itself), never from the program's folder; the common
    // controls come from the side-by-side store that the manifest names.
    const std::vector<std::wstring> fromSystem = {
        L"kernel32.dll", L"user32.dll", L"gdi32.dll", L"shell32.dll", L"advapi32.dll", L"msvcrt.dll",
        L"ole32.dll",    L"oleaut32.dll", L"comdlg32.dll", L"shlwapi.dll", L"imm32.dll", L"ntdll.dll",
        L"comctl32.dll",
    };
    // What a planted copy could stand in for: the MinGW runtime DLLs (they
    // must be linked in) and version.dll, which is no Known DLL.
    const std::vector<std::wstring> never = {
        L"libstdc++-6.dll", L"libgcc_s_seh-1.dll", L"libgcc_s_dw2-1.dll", L"libwinpthread-1.dll", L"version.dll",
    };

    const std::vector<std::string> dlls = ImportedDlls();
    ASSERT_FALSE(dlls.empty()) << "no imports found at all";
    const std::string all = ::testing::PrintToString(dlls);
    for (const std::string& dll : dlls) {
        const std::wstring name = Lower(std::wstring(dll.begin(), dll.end()));
        const bool apiSet = name.rfind(L"api-ms-win-", 0) == 0;
        const bool allowed = apiSet || std::find(fromSystem.begin(), fromSystem.end(), name) != fromSystem.end();
        EXPECT_TRUE(allowed) << dll << " may be loaded from beside the program; imports: " << all;
        const bool planted = std::find(never.begin(), never.end(), name) != never.end();
        EXPECT_FALSE(planted) << dll << " must not be imported; imports: " << all;
    }
}

// The manifest as the loader reads it from the file's resources.
class RanvikExeManifest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourceFile file;
        ASSERT_TRUE(file.Module());
        auto manifest = file.Find(RT_MANIFEST, MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
        ASSERT_TRUE(manifest) << "no manifest resource 1";
        text.assign(manifest->begin(), manifest->end());
    }

    std::string text;
};

TEST_F(RanvikExeManifest, NamesCommonControlsVersion6)
{
    // COMCTL32 is no Known DLL: it is the manifest's dependency that makes
    // the loader take version 6 from the side-by-side store.
    const std::size_t dependency = text.find("name=\"Microsoft.Windows.Common-Controls\"");
    ASSERT_NE(dependency, std::string::npos) << text;
    const std::size_t end = text.find("/>", dependency);
    const std::string identity = text.substr(dependency, end - dependency);
    EXPECT_NE(identity.find("version=\"6.0.0.0\""), std::string::npos) << identity;
    EXPECT_NE(identity.find("processorArchitecture=\"amd64\""), std::string::npos) << identity;
}

TEST_F(RanvikExeManifest, AsksForPerMonitorScalingOnWindows10AndUserRights)
{
    // Wine gives every program the screen's dpi whatever it declares, so
    // tools/dpi-check.sh cannot see this declaration; Windows acts on it:
    // without it, Windows would stretch the window into a blur.
    const char* required[] = {
        ">PerMonitorV2",                                     // dpiAwareness, Windows 10 1703 and later
        ">true/pm<",                                         // dpiAware, for older systems
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",            // supportedOS: Windows 10 and 11
        "requestedExecutionLevel level=\"asInvoker\"",
    };
    for (const char* r : required)
        EXPECT_NE(text.find(r), std::string::npos) << "the manifest lacks " << r << "\n" << text;
}

TEST_F(RanvikExeManifest, DeclaresLongPaths)
{
    // A program in a folder near MAX_PATH saves its settings beside itself.
    const std::string declaration =
        "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>";
    EXPECT_NE(text.find(declaration), std::string::npos) << "the manifest lacks " << declaration << "\n" << text;
}

// ------------------------------------------------------------ running it

// Every show command the program can be started with, and how its window
// first appears. It is always seen: shown normal unless the request is to
// maximise or minimise it, and active at once unless the request is to
// minimise it without activation, so that the distance is there whenever
// the window is (a window shown but not active would show "? km" until the
// user clicked it).
struct StartCase {
    const char* name;
    int show;     // the show command a shortcut or another program asks for; -1: none
    bool zoomed;  // the window as it first appears
    bool iconic;
    bool active;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

const StartCase kStartCases[] = {
    {"NoShowCommand", -1, false, false, true},
    {"Hidden", SW_HIDE, false, false, true},
    {"Normal", SW_SHOWNORMAL, false, false, true},
    {"Minimised", SW_SHOWMINIMIZED, false, true, true},
    {"Maximised", SW_SHOWMAXIMIZED, true, false, true},
    {"NormalWithoutActivation", SW_SHOWNOACTIVATE, false, false, true},
    {"Shown", SW_SHOW, false, false, true},
    {"Minimise", SW_MINIMIZE, false, true, false},
    {"MinimisedWithoutActivation", SW_SHOWMINNOACTIVE, false, true, false},
    {"ShownWithoutActivation", SW_SHOWNA, false, false, true},
    {"Restored", SW_RESTORE, false, false, true},
    {"Default", SW_SHOWDEFAULT, false, false, true},
    {"ForceMinimise", SW_FORCEMINIMIZE, false, true, false},
    {"BeyondTheKnownCommands", SW_MAX + 1, false, false, true},
};

std::string WindowState(bool visible, bool zoomed, bool iconic, bool active)
{
    std::string s = visible ? "visible" : "hidden";
    s += zoomed ? ", maximised" : iconic ? ", minimised" : ", normal";
    s += active ? ", active" : ", not active";
    return s;
}

// What the result label says: the one static text that ends in " km".
std::wstring ShownDistance(HWND mainWindow)
{
    for (HWND s : ChildrenOfClass(mainWindow, L"Static")) {
        const std::wstring text = WindowText(s);
        if (text.size() >= 3 && text.compare(text.size() - 3, 3, L" km") == 0)
            return text;
    }
    return L"(no result label)";
}

// The start list is the upper of the two lists.
HWND StartList(HWND mainWindow)
{
    HWND best = nullptr;
    LONG bestTop = 0;
    for (HWND c : ChildrenOfClass(mainWindow, L"ComboBox")) {
        RECT r{};
        GetWindowRect(c, &r);
        if (!best || r.top < bestTop) {
            best = c;
            bestTop = r.top;
        }
    }
    return best;
}

HWND FocusOfThread(DWORD threadId)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(threadId, &info);
    return info.hwndFocus;
}

// How many pixels of the car's orange body show at the left end of the
// window's title bar, as the user sees it on the screen. (Another process
// cannot read the window's class icon under Wine.)
long OrangeInTitleBar(HWND hwnd)
{
    constexpr DWORD kBodyOrange = 0xFF8C1A; // as a 32-bit DIB pixel: 0x00RRGGBB
    RECT frame{};
    GetWindowRect(hwnd, &frame);
    POINT clientOrigin{0, 0};
    ClientToScreen(hwnd, &clientOrigin);
    const int width = std::min<int>(frame.right - frame.left, MulDiv(64, GetDpiForWindow(hwnd), 96));
    const int height = clientOrigin.y - frame.top;
    if (width <= 0 || height <= 0)
        return 0;
    const std::vector<DWORD> pixels =
        test_process::ScreenPixels({frame.left, frame.top, frame.left + width, frame.top + height});
    return static_cast<long>(std::count(pixels.begin(), pixels.end(), kBodyOrange));
}

// Each run gets a folder of its own holding a copy of Ranvik.exe, so the
// settings file it writes beside itself is this run's alone, and starts it
// from another, empty folder: the settings file belongs beside the program,
// not in the folder it was started from.
class RanvikExeRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sizes in the program's own pixels, whatever the screen's dpi.
        SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        const std::wstring temp = test_process::TempPath();
        ASSERT_FALSE(temp.empty());
        dir_ = temp + L"teekaja-exe-" + std::to_wstring(GetCurrentProcessId());
        startedIn_ = dir_ + L"-started-in";
        for (const std::wstring& folder : {dir_, startedIn_})
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        exe_ = dir_ + L"\\Ranvik.exe";
        ini_ = dir_ + L"\\Ranvik.ini";
        DeleteFileW(ini_.c_str());
        DeleteFileW((startedIn_ + L"\\Ranvik.ini").c_str());
        ASSERT_TRUE(CopyFileW(RanvikPath().c_str(), exe_.c_str(), FALSE)) << "error " << GetLastError();
    }

    void TearDown() override
    {
        if (process_) {
            test_process::WaitForExit(process_, 0);
            CloseHandle(process_);
        }
        DeleteFileW(ini_.c_str());
        DeleteFileW(exe_.c_str());
        DeleteFileW((startedIn_ + L"\\Ranvik.ini").c_str());
        RemoveDirectoryW(dir_.c_str());
        RemoveDirectoryW(startedIn_.c_str());
    }

    // Starts the program as a shortcut with that show command would, with
    // "web" so that closing it asks nothing, and finds its main window.
    HWND Start(int show)
    {
        PROCESS_INFORMATION pi{};
        if (!test_process::StartProcess(exe_, L"\"" + exe_ + L"\" web", startedIn_.c_str(), show, pi)) {
            ADD_FAILURE() << "CreateProcessW failed, error " << GetLastError();
            return nullptr;
        }
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        processId_ = pi.dwProcessId;
        threadId_ = pi.dwThreadId;
        WaitForInputIdle(process_, 30000);
        const HWND found = test_process::WaitForVisibleWindow(pi.dwProcessId, L"Teekaja", 30000);
        if (!found)
            ADD_FAILURE() << "no visible window \"Teekaja\" of the started program";
        return found;
    }

    std::wstring dir_, startedIn_, exe_, ini_;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    DWORD threadId_ = 0;
};

class RanvikExeStarted : public RanvikExeRun, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RanvikExeStarted, OpensAsAskedShowsTheDistanceOnceActiveAndSavesBesideItselfOnClose)
{
    const StartCase& c = GetParam();
    const HWND hwnd = Start(c.show);
    ASSERT_TRUE(hwnd);

    // A message sent to the window is answered once the program's loop runs:
    // its first showing is over by then, activation and all. (Its window can
    // be seen, and the program wait for input, before that.)
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored)) << c.name << ": no answer";
    const auto state = [&] {
        return WindowState(IsWindowVisible(hwnd), IsZoomed(hwnd), IsIconic(hwnd), GetForegroundWindow() == hwnd);
    };
    const std::string expectedState = WindowState(true, c.zoomed, c.iconic, c.active);
    // The system may hand the activation on a moment later; the distance
    // follows it.
    if (c.active) {
        EXPECT_TRUE(PumpUntil([&] { return state() == expectedState && ShownDistance(hwnd) == L"186 km"; }))
            << c.name << ": expected " << expectedState << " with \"186 km\", actual " << state() << " with \""
            << Utf8(ShownDistance(hwnd)) << "\"";
    }
    EXPECT_EQ(state(), expectedState) << c.name << " (show command " << c.show << ")";
    // The about dialog makes its window when first needed; until then
    // nothing of it may show.
    for (HWND about : test_process::TopLevelWindows(processId_, L"Programmist"))
        EXPECT_FALSE(IsWindowVisible(about)) << c.name << ": the about dialog stays hidden until asked for";

    // Back to its normal size, as the user restores it from the taskbar: the
    // layout's client area (288 x 210 at 96 dpi), and once active the
    // distance of the pair restored from the (missing) settings file,
    // Tallinn-Tartu, with the focus in the start list.
    EXPECT_EQ(ShownDistance(hwnd), c.active ? L"186 km" : L"? km")
        << c.name << ": looked up once the window is active, and not before";
    if (c.zoomed || c.iconic) {
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsIconic(hwnd) && !IsZoomed(hwnd); })) << c.name << ": not restored";
    }
    EXPECT_TRUE(PumpUntil([&] { return ShownDistance(hwnd) == L"186 km"; }))
        << c.name << ": the result label shows " << Utf8(ShownDistance(hwnd)) << "; the window shows "
        << ::testing::PrintToString(ChildTexts(hwnd));
    // Restoring from minimised activates the window a step after the lookup,
    // and under Wine once more after the restore: each activation gives the
    // focus to the form for a moment, and the form hands it on. So the focus
    // may still be on its way, and passes through the form more than once;
    // once the program has answered a message sent after the restore, it
    // must come to rest in the start list.
    const auto focusInStartList = [&] { return FocusOfThread(threadId_) == StartList(hwnd); };
    EXPECT_TRUE(PumpUntil(focusInStartList))
        << c.name << ": the focus never reached the start list; it is in a window of class "
        << Utf8(test_process::ClassName(FocusOfThread(threadId_)));
    SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
    EXPECT_TRUE(PumpUntil(focusInStartList))
        << c.name << ": the focus belongs in the start list, not in a window of class "
        << Utf8(test_process::ClassName(FocusOfThread(threadId_))) << " \"" << Utf8(WindowText(FocusOfThread(threadId_)))
        << "\"";
    const int dpi = static_cast<int>(GetDpiForWindow(hwnd));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right - client.left, MulDiv(288, dpi, 96)) << c.name << ": client width at " << dpi << " dpi";
    EXPECT_EQ(client.bottom - client.top, MulDiv(210, dpi, 96)) << c.name << ": client height at " << dpi << " dpi";
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // The test display is one screen of 1280 x 1024 (tools/test.sh); the
        // window's outer size is read from it.
        ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << "the test display has one screen";
        ASSERT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1280) << "the test display's width";
        ASSERT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1024) << "the test display's height";
        EXPECT_EQ(r.left, (1280 - w) / 2) << c.name << ": centred across, outer width " << w << ": expected "
                                          << (1280 - w) / 2 << ", actual " << r.left;
        EXPECT_EQ(r.top, (1024 - h) / 2) << c.name << ": centred down, outer height " << h << ": expected "
                                         << (1024 - h) / 2 << ", actual " << r.top;
    }
    EXPECT_TRUE(PumpUntil([&] { return OrangeInTitleBar(hwnd) >= 10; }, 5000))
        << c.name << ": no orange car at the left of the title bar";

    // Closed like the user closes it: the pair is saved beside the program
    // and the program ends with exit code 0.
    ASSERT_TRUE(PostMessageW(hwnd, WM_CLOSE, 0, 0));
    ASSERT_EQ(WaitForSingleObject(process_, 30000), WAIT_OBJECT_0) << c.name << ": still running after WM_CLOSE";
    DWORD exitCode = 1;
    GetExitCodeProcess(process_, &exitCode);
    EXPECT_EQ(exitCode, 0u) << c.name;

    auto saved = ReadFileBytes(ini_);
    ASSERT_TRUE(saved) << c.name << ": no Ranvik.ini beside the program";
    EXPECT_EQ(*saved, "[Ranvik]\r\nStart=46\r\nEnd=49\r\n") << c.name;
    EXPECT_FALSE(ReadFileBytes(startedIn_ + L"\\Ranvik.ini"))
        << c.name << ": the settings file belongs beside the program, not in the folder it was started from";
}

INSTANTIATE_TEST_SUITE_P(ShowCommands, RanvikExeStarted, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// Another program (a backup tool, a sync client) has the settings file open
// all through the start: the program shows the defaults, and a user who
// closes it without picking other towns has chosen nothing, so the pair
// saved before stays.
TEST_F(RanvikExeRun, ASettingsFileHeldThroughTheStartKeepsItsPair)
{
    const std::string saved = "[Ranvik]\r\nStart=3\r\nEnd=17\r\n";
    ASSERT_TRUE(test_files::WriteBytes(ini_, saved));
    {
        test_files::OtherProgramHolding other(L"none", ini_);
        ASSERT_TRUE(other.Holding());
        const HWND hwnd = Start(SW_SHOWNORMAL);
        ASSERT_TRUE(hwnd);
        EXPECT_TRUE(PumpUntil([&] { return ShownDistance(hwnd) == L"186 km"; }))
            << "the defaults, Tallinn-Tartu, as the saved pair could not be read; the label shows "
            << Utf8(ShownDistance(hwnd));
        other.LetGo();
        ASSERT_TRUE(PostMessageW(hwnd, WM_CLOSE, 0, 0));
    }
    ASSERT_EQ(WaitForSingleObject(process_, 30000), WAIT_OBJECT_0) << "still running after WM_CLOSE";
    EXPECT_EQ(ReadFileBytes(ini_).value_or("<missing>"), saved) << "the pair shown was not the user's choice";
}

} // namespace
