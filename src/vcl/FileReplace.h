// Replacing a file in one step: reading it with what its replacement keeps,
// writing the new content to a temporary file beside it, moving that into
// place, and the paths all this goes by.
//
//   - The temporary file is "<file name>.<16 hex digits>.tmp", under a name
//     no one can guess. Temporary files of that form left by a replacement
//     that was cut short are removed by the next one (RemoveStaleTempFiles).
//   - The new file takes over the old one's hidden, system and not-indexed
//     attributes and who may read and change it: on Windows its access list;
//     under Wine, which turns an access list into wider host permissions,
//     the host's permission bits, unchanged (on a host whose chmod cannot
//     copy them, read and write for the owner alone, never more than before).
//   - Paths are used in their extended-length form ("\\?\"), so that a file
//     in a folder near or past MAX_PATH is read and replaced alike.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vcl {

// How a reading of the file ended. Held: another program has the file open,
// or part of it locked, in a way that keeps us out for now.
enum class Load { Read, Missing, Held, Unreadable };

// How a try at a replacement ended. Held: another program has the file
// open, and the try may be made again once it has let go.
enum class Outcome { Done, Held, Failed };

// The refusals that another program's open handle or byte-range lock
// causes, which end when it lets go.
bool HeldByAnother(DWORD error);

// The attributes that a replacement takes over. Read-only never gets that
// far; the archive bit is set on the new file, as its content is new.
inline constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What the user set on the file, which the file that replaces it takes
// over: as ReplaceFileW does on Windows, which Wine 8's does not (nor
// MoveFileExW anywhere).
struct Kept {
    bool fromFile = false;   // false: there was no file
    DWORD attributes = 0;
    // A self-relative security descriptor with the file's access list;
    // empty when the file system keeps none.
    std::string security;

    bool operator==(const Kept&) const = default;
};

// Reads the whole file as bytes, and what a replacement keeps of it when
// `kept` is given. A file larger than `maxSize` is Unreadable. Sharing is
// granted to everyone, so that another reader at the same moment is no
// obstacle.
Load ReadFileBytes(const std::wstring& path, std::uint64_t maxSize, std::string& bytes, Kept* kept = nullptr);

// The path in its extended-length form: "\\?\C:\..." or
// "\\?\UNC\server\share\...", made full and normal first (relative parts,
// "." and ".." resolved, "/" turned into "\"). A path already in that form,
// or a device path ("\\.\"), stays as it is; so does one that cannot be made
// full.
std::wstring ExtendedPath(const std::wstring& path);

// The file that a path names, followed through symbolic links: a link's
// target, which a replacement replaces, leaving the link as it is. The path
// itself when it names no file (yet), or no final path can be had.
std::wstring FinalPath(const std::wstring& path);

// What a name that names no file is.
enum class NoFile {
    Missing,        // nothing there
    CreatedThrough, // a symbolic link whose file was not there: now it is,
                    // empty, made through the link in the folder it points to
    DanglingLink,   // a symbolic link into a folder that is not there
};

// For a `path` that names no file (FinalPath gave it back): whether it is a
// symbolic link whose file is not there yet (a sync client's, say), and if
// so, the file made, empty, through the link, so that the link leads to a
// file that a replacement can replace, the link staying as it is.
NoFile CreateThroughDanglingLink(const std::wstring& path);

// "<name>.<16 lower-case hex digits>.tmp": a temporary file of a
// replacement of the file called `name` (no folder).
bool IsOwnTempName(std::wstring_view found, std::wstring_view name);

// Removes the temporary files a replacement that was cut short (the process
// killed, the machine stopped) left beside `path`, all but `keep` (a full
// temporary path, or empty). Called only while no other writer can be
// between its steps.
void RemoveStaleTempFiles(const std::wstring& path, const std::wstring& keep = {});

// A temporary file beside a file, holding its new content, written and
// flushed once, with what is kept of the old file; removed when this object
// goes, unless it has been moved into place.
class TempFile {
public:
    // Writes `bytes` to a new temporary file beside `path`. Nothing, and no
    // file left, when that fails.
    static std::optional<TempFile> Write(const std::wstring& path, std::string_view bytes, const Kept& kept);

    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    const std::wstring& Path() const { return temp_; }
    // Still there: nothing has removed it meanwhile.
    bool Exists() const;

    // Moves it over the file in one step. Held: another program has the
    // file open, and the temporary file stays for another try; Failed: it
    // is removed.
    Outcome MoveIntoPlace();

private:
    TempFile(std::wstring target, std::wstring temp) : target_(std::move(target)), temp_(std::move(temp)) {}

    std::wstring target_;
    std::wstring temp_;   // empty once moved or removed
};

// Wine's own function is there: the program runs under Wine.
bool RunsUnderWine();

} // namespace vcl
