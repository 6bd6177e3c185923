// rand_s: the C runtime's door to the system's random numbers, for temporary
// names no other program can guess.
#define _CRT_RAND_S
#include <stdlib.h>

#include "FileReplace.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "FileLock.h"
#include "FileNames.h"
#include "Handles.h"

namespace vcl {

namespace {

// How many unguessable temporary names a replacement tries: one taken is a
// rare coincidence already.
constexpr int kTempNameAttempts = 8;
// The most bytes one WriteFile call is given.
constexpr std::size_t kWriteChunk = 1 << 20;
constexpr std::wstring_view kTempSuffix = L".tmp";
// A file whose content is not on the disk, and comes only when it is read:
// offline, or to be fetched (FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS, which
// this compiler's headers do not name).
constexpr DWORD kContentElsewhere = FILE_ATTRIBUTE_OFFLINE | 0x00400000;

std::string AccessListOf(HANDLE file)
{
    DWORD size = 0;
    GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::string descriptor(size, '\0');
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    if (!GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)
        || !GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted) || !present)
        return {};
    return descriptor;
}

std::optional<std::uint64_t> RandomBits()
{
    unsigned int high = 0;
    unsigned int low = 0;
    if (rand_s(&high) != 0 || rand_s(&low) != 0)
        return std::nullopt;
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The refusals of a replacement while another program has the file open:
// Windows gives a sharing violation or access denied, as the program shares
// deletion or not; Wine gives access denied for any open handle.
bool ReplacementHeld(DWORD error)
{
    return HeldByAnother(error) || error == ERROR_ACCESS_DENIED;
}

// ---- Host permissions under Wine ------------------------------------------
// Wine turns an access list set on a file into host permission bits that
// give the owner's group what the owner has (a private file, 600, would come
// out 770), and a new file gets the host's default ones; neither says who
// may read the old file. So under Wine the new file takes the old one's bits
// from the host itself, before any content is in it: the host's chmod,
// run through Wine's own way of starting host programs and waited for.

using UnixFileNameFn = char*(__cdecl*)(const wchar_t*);
using UnixSpawnFn = LONG(__cdecl*)(char* const argv[], int wait);

// The host's name of a file, or empty.
std::string UnixFileName(const std::wstring& path)
{
    const auto unixName = reinterpret_cast<UnixFileNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return {};
    char* name = unixName(path.c_str());
    if (!name)
        return {};
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Runs a host program, found by the host's PATH, and waits for it: true
// when it ran and exited 0.
bool RunHostProgram(std::vector<std::string> args)
{
    const auto spawn = reinterpret_cast<UnixSpawnFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
    if (!spawn)
        return false;
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return spawn(argv.data(), 1) == 0;
}

// Gives `temp` the host permission bits of `original`. GNU's chmod copies
// them (--reference); the chmod of busybox, the BSDs and macOS cannot, and
// there `temp` gets 600, read and write for the owner alone: never more
// than the old file gave, as a file we can read and replace (not
// read-only) gives its owner that much at least. False when neither could
// be done: the new file must then not take the old one's place.
bool CarryHostMode(const std::wstring& original, const std::wstring& temp)
{
    const std::string from = UnixFileName(original);
    const std::string to = UnixFileName(temp);
    if (from.empty() || to.empty())
        return false;
    return RunHostProgram({"chmod", "--reference=" + from, "--", to}) || RunHostProgram({"chmod", "600", "--", to});
}

} // namespace

bool HeldByAnother(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool RunsUnderWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

Load ReadFileBytes(const std::wstring& path, std::uint64_t maxSize, std::string& bytes, Kept* kept)
{
    HandleGuard file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Load::Missing;
        return HeldByAnother(error) ? Load::Held : Load::Unreadable;
    }
    // Only a file whose content is on the disk is read: a read of anything
    // else can wait for as long as another program likes, beyond every wait
    // of ours (a named pipe or FIFO whose writer writes nothing; a cloud
    // file still to be fetched, a file moved to offline storage).
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &info)
        || (info.dwFileAttributes & kContentElsewhere) != 0)
        return Load::Unreadable;
    constexpr std::size_t chunk = 64 * 1024;
    std::string data;
    for (;;) {
        const std::size_t have = data.size();
        data.resize(have + chunk);
        DWORD got = 0;
        if (!ReadFile(file.Get(), data.data() + have, static_cast<DWORD>(chunk), &got, nullptr))
            return HeldByAnother(GetLastError()) ? Load::Held : Load::Unreadable;
        data.resize(have + got);
        if (got == 0)
            break;
        if (data.size() > maxSize)
            return Load::Unreadable;
    }
    if (kept) {
        kept->fromFile = true;
        kept->attributes = info.dwFileAttributes;
        kept->security = AccessListOf(file.Get());
    }
    bytes = std::move(data);
    return Load::Read;
}

std::wstring ExtendedPath(const std::wstring& path)
{
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\"))
        return path;
    std::wstring full(kMaxPathChars, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size())
        return path;
    full.resize(n);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    return full;
}

std::wstring FinalPath(const std::wstring& path)
{
    // No access to the content: no other program's sharing stands in the way.
    const HandleGuard file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return path;
    std::wstring final(kMaxPathChars, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(file.Get(), final.data(), static_cast<DWORD>(final.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= final.size())
        return path;
    final.resize(n);
    return final;
}

NoFile CreateThroughDanglingLink(const std::wstring& path)
{
    // Windows lists the link itself; Wine lists nothing for a link whose
    // file is missing, but refuses to make a new file of its name, which
    // it would make were there nothing (and remove again at once).
    bool link = false;
    WIN32_FIND_DATAW found;
    if (const FindGuard find(path.c_str(), found); find.Valid()) {
        link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
               && found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
    } else if (RunsUnderWine()) {
        const HandleGuard probe(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        link = !probe.Valid() && GetLastError() == ERROR_FILE_EXISTS;
    }
    if (!link)
        return NoFile::Missing;
    // Opened for creation, a link leads to its file, made where it points.
    const HandleGuard made(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    return made.Valid() ? NoFile::CreatedThrough : NoFile::DanglingLink;
}

bool IsOwnTempName(std::wstring_view found, std::wstring_view name)
{
    if (found.size() != name.size() + 1 + 16 + kTempSuffix.size())
        return false;
    const std::wstring_view random = found.substr(name.size() + 1, 16);
    return SameNameIgnoringCase(found.substr(0, name.size()), name) && found[name.size()] == L'.'
           && random.find_first_not_of(L"0123456789abcdef") == std::wstring_view::npos && found.ends_with(kTempSuffix);
}

void RemoveStaleTempFiles(const std::wstring& path, const std::wstring& keep)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    const std::wstring name = path.substr(folder.size());
    WIN32_FIND_DATAW found;
    const FindGuard find((path + L".*" + std::wstring(kTempSuffix)).c_str(), found);
    if (!find.Valid())
        return;
    do {
        const std::wstring stale = folder + found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsOwnTempName(found.cFileName, name)
            && !SameNameIgnoringCase(stale, keep))
            DeleteFileW(stale.c_str());
    } while (FindNextFileW(find.Get(), &found));
}

std::optional<TempFile> TempFile::Write(const std::wstring& path, std::string_view bytes, const Kept& kept)
{
    // Another program may have put files of any name there, but it cannot
    // know the next name: a name taken is only a rare coincidence.
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        const std::optional<std::uint64_t> random = RandomBits();
        if (!random)
            return std::nullopt;
        const std::wstring temp = path + L"." + Hex16(*random) + std::wstring(kTempSuffix);
        const DWORD attributes = kept.attributes & KeptAttributes;
        HandleGuard file(CreateFileW(temp.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                     attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            return std::nullopt;
        }
        // From here on the file is removed unless it is whole.
        TempFile result(path, temp);
        const bool wine = RunsUnderWine();
        // A file the user has kept from others must not come back open to
        // them: with the permissions it cannot have, it is not written.
        // Under Wine they are set before any content is in the file.
        bool ok = !wine || !kept.fromFile || CarryHostMode(path, temp);
        for (std::size_t done = 0; ok && done < bytes.size();) {
            DWORD wrote = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kWriteChunk));
            ok = WriteFile(file.Get(), bytes.data() + done, want, &wrote, nullptr) && wrote > 0;
            done += wrote;
        }
        // On disk before it takes the old file's place: a crash right after
        // the move must not leave an empty settings file.
        ok = ok && FlushFileBuffers(file.Get());
        if (!wine && !kept.security.empty())
            ok = ok && SetKernelObjectSecurity(file.Get(), DACL_SECURITY_INFORMATION,
                                               const_cast<char*>(kept.security.data()));
        ok = file.Close() && ok;
        if (!ok)
            return std::nullopt;
        return result;
    }
    return std::nullopt;
}

TempFile::TempFile(TempFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::exchange(other.temp_, std::wstring()))
{
}

TempFile::~TempFile()
{
    if (!temp_.empty())
        DeleteFileW(temp_.c_str());
}

bool TempFile::Exists() const
{
    return !temp_.empty() && GetFileAttributesW(temp_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Outcome TempFile::MoveIntoPlace()
{
    if (temp_.empty())
        return Outcome::Failed;
    if (MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        temp_.clear();
        return Outcome::Done;
    }
    if (ReplacementHeld(GetLastError()))
        return Outcome::Held;
    DeleteFileW(temp_.c_str());
    temp_.clear();
    return Outcome::Failed;
}

} // namespace vcl
