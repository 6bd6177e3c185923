// TIniFile's policy: when a read or a write of the settings file waits, gives
// up or refuses. The text rules, the lock and the replacement are parts of
// their own (IniText, FileLock, FileReplace).
#include "IniFiles.h"

#include <optional>
#include <utility>

#include "FileLock.h"
#include "FileReplace.h"

namespace vcl {

namespace {

// A temporary file written for a replacement that another program refused,
// kept for the next try together with what it was made from: only while
// the file is still that, is it still the right new content.
struct Pending {
    TempFile temp;
    std::string basis;
    Kept kept;
};

// One try at writing the entries: its turn, the file read, changed and
// replaced, or only the replacement tried again. The turn is waited for at
// most `lockWaitMs`.
Outcome WriteOnce(std::wstring& path, const std::wstring& lockName, DWORD lockWaitMs,
                  const std::wstring& section, const std::vector<TIniFile::IntegerEntry>& entries,
                  std::optional<Pending>& pending)
{
    const FileLock lock(lockName, lockWaitMs);
    if (!lock.Acquired())
        return Outcome::Failed;   // the wait was all the time there was
    if (lock.Exclusive())
        RemoveStaleTempFiles(path, pending ? pending->temp.Path() : std::wstring());

    std::string bytes;
    Kept kept;
    Load load = ReadFileBytes(path, TIniFile::MaxFileSize, bytes, &kept);
    if (load == Load::Missing && !pending) {
        // A symbolic link stays a link: one whose file is not there yet is
        // written through, and one into a missing folder is not replaced.
        switch (CreateThroughDanglingLink(path)) {
        case NoFile::Missing: break;
        case NoFile::DanglingLink: return Outcome::Failed;
        case NoFile::CreatedThrough:
            path = FinalPath(path);
            load = ReadFileBytes(path, TIniFile::MaxFileSize, bytes, &kept);
            break;
        }
    }
    switch (load) {
    case Load::Read:
    case Load::Missing: break;
    case Load::Held: return Outcome::Held;
    case Load::Unreadable: return Outcome::Failed;   // never replace what we could not read
    }
    // Read-only is the user's way of keeping the file as it is; Windows' own
    // profile functions do not write such a file either.
    if (kept.fromFile && (kept.attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return Outcome::Failed;

    // Changed meanwhile (another writer of ours had its turn): the
    // temporary file is no longer the right content.
    if (pending && (pending->basis != bytes || pending->kept != kept || !pending->temp.Exists()))
        pending.reset();
    if (!pending) {
        const std::optional<std::string> updated =
            ini_text::NewContent(bytes, section, entries, ini_text::SystemNameRules());
        // Never leave a file that the next read would refuse.
        if (!updated || updated->size() > TIniFile::MaxFileSize)
            return Outcome::Failed;
        if (kept.fromFile && *updated == bytes)
            return Outcome::Done;
        std::optional<TempFile> temp = TempFile::Write(path, *updated, kept);
        if (!temp)
            return Outcome::Failed;
        pending.emplace(Pending{std::move(*temp), std::move(bytes), std::move(kept)});
    }
    const Outcome outcome = pending->temp.MoveIntoPlace();
    if (outcome != Outcome::Held)
        pending.reset();
    return outcome;
}

} // namespace

TIniFile::TIniFile(std::wstring fileName) : fileName_(std::move(fileName)) {}

std::wstring TIniFile::LockName() const
{
    return LockNameFor(FinalPath(ExtendedPath(fileName_)));
}

std::vector<std::int32_t> TIniFile::ReadIntegers(const std::wstring& section,
                                                 const std::vector<IntegerEntry>& entries, bool* unreadable) const
{
    std::string bytes;
    const std::wstring target = FinalPath(ExtendedPath(fileName_));
    const std::wstring lockName = LockNameFor(target);
    Load load = Load::Held;
    for (Retry retry(ReadWaitMs);;) {
        {
            // Past its wait, a read goes ahead: at worst a write fails
            // meanwhile. The lock is not kept through the pauses, so that a
            // write of ours can go on meanwhile.
            const FileLock lock(lockName, retry.LeftMs());
            load = ReadFileBytes(target, MaxFileSize, bytes);
        }
        if (load != Load::Held || !retry.Pause())
            break;
    }
    if (unreadable)
        *unreadable = load == Load::Held || load == Load::Unreadable;
    if (load != Load::Read)
        bytes.clear();
    return ini_text::IntegersOf(bytes, section, entries, ini_text::SystemNameRules());
}

void TIniFile::WriteIntegers(const std::wstring& section, const std::vector<IntegerEntry>& entries)
{
    if (entries.empty())
        return;
    // Through a symbolic link, the file it points to is replaced.
    std::wstring target = FinalPath(ExtendedPath(fileName_));
    const std::wstring lockName = LockNameFor(target);
    // Gone, with its file, however the write ends.
    std::optional<Pending> pending;
    for (Retry retry(WriteWaitMs);;) {
        const Outcome outcome = WriteOnce(target, lockName, retry.LeftMs(), section, entries, pending);
        if (outcome == Outcome::Done)
            return;
        if (outcome == Outcome::Failed || !retry.Pause())
            throw EIniFileException(L"Unable to write to " + fileName_);
    }
}

} // namespace vcl
