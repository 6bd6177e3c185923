// Private-profile (INI) settings files.
//
// Our own reader and writer rather than the Windows profile functions: those
// rewrite the whole file on every write under Wine (blank lines dropped,
// "  Key = value  " squeezed, LF turned into CR LF) and behave differently from
// one Windows version to the next. This one changes nothing but the values it
// writes and works the same everywhere.
//
// TIniFile is the policy: when a read or a write waits, gives up or refuses.
// The text of the file (its encodings, lines, sections and keys) is
// IniText.h's; taking turns and pacing the tries, FileLock.h's; replacing the
// file in one step, with what it keeps of the old one, FileReplace.h's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "IniText.h"
#include "SysUtils.h"

namespace vcl {

// A write that could not be made. The message is "Unable to write to <path>".
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    // A file larger than this is not a settings file this program can have
    // written: it is treated as unreadable (reads give the default, writes
    // fail and leave it alone), so a huge file never costs more memory. A
    // write that would make the file larger fails the same way, so no write
    // ever leaves a file that the next read refuses.
    static constexpr std::uint64_t MaxFileSize = ini_text::MaxFileSize;

    // How long a read or a write waits, in all, for its turn (a write of
    // ours takes milliseconds; one that holds the file longer is stuck) and
    // for another program to let go of the file (see ReadWaitMs). A read is
    // briefer: a program's start waits for it.
    static constexpr DWORD DefaultReadWaitMs = 1000;
    static constexpr DWORD DefaultWriteWaitMs = 2000;

    using IntegerEntry = IniIntegerEntry;

    // Only remembers the path: no file is opened or created here, and none is
    // held open between calls.
    explicit TIniFile(std::wstring fileName);
    // Every write is complete on disk when it returns: nothing is left to
    // flush.
    ~TIniFile() = default;

    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::wstring& FileName() const noexcept { return fileName_; }

    // The values of several keys of one section, all from one reading of the
    // file, in the order given. Each key's value is read as an integer
    // (TryParseInteger), after removing the blanks (spaces and tabs) around
    // it and one pair of enclosing single or double quotes. Of a value longer
    // than 2047 characters only the first 2047 would count; as a cut number
    // is not the number the user wrote, such a value gives the entry's
    // default, unless it is longer only by leading zeros of a number, which
    // then reads as that number. Each entry's value is its default, given
    // when the file, section or key is missing, the file cannot be read, or
    // the text is not an integer. Never creates or changes the file.
    // `unreadable`, when given, tells whether the defaults came because the
    // file is there but could not be read (as against missing, or holding no
    // such keys).
    std::vector<std::int32_t> ReadIntegers(const std::wstring& section, const std::vector<IntegerEntry>& entries,
                                           bool* unreadable = nullptr) const;

    // Stores several values of one section, in the order given, as one
    // change of the file: a reader, or a failure at any moment, sees either
    // all of them or none. Each value is stored as decimal text: replaces the
    // key's value in place, or adds "ident=value" after the last entry of the
    // section, or adds the section with the entry at the end of the file, or
    // creates the file. New lines end in CR LF; every other byte of the file
    // stays as it was. Throws EIniFileException when the write cannot be
    // made; the file is then as it was.
    void WriteIntegers(const std::wstring& section, const std::vector<IntegerEntry>& entries);

    // How the file is used:
    //   - Reads and writes of the same file take turns, across processes:
    //     no write is lost to another one made at the same moment, and no
    //     read has the file open when a write replaces it (Windows refuses to
    //     replace a file that is open).
    //   - Another program may have the file open for a moment (a backup
    //     tool, a sync client, a virus scanner, an editor): a read or a
    //     replacement that it refuses is tried again after short pauses,
    //     each try taking its turn anew, so that no turn is kept through the
    //     pauses. A replacement refused so is tried again with the
    //     temporary file already written, while the file it was made from
    //     is unchanged.
    //   - A read waits at most ReadWaitMs in all, turns and pauses together;
    //     past it a read that still waits for its turn goes ahead all the
    //     same, and one still refused gives the defaults. A write waits at
    //     most WriteWaitMs in all and then fails: a stuck writer of ours and
    //     a program that keeps the file open cost no more than that, alone or
    //     together.
    //   - A write puts the new content in a temporary file beside the
    //     settings file, "<file name>.<16 hex digits>.tmp" under a name no
    //     one can guess, that then replaces the old file in one step.
    //     Temporary files of that form left by a write that was cut short are
    //     removed by the next write.
    //   - The new file takes over the old one's hidden, system and
    //     not-indexed attributes and who may read and change it (its access
    //     list; under Wine, its host permission bits). A symbolic link is
    //     followed: the file it points to is replaced, its temporary file
    //     beside it, and the link stays; one to a file not there yet gets
    //     that file, and one into a missing folder is not written. A hard link comes apart: its other
    //     names keep the old file.
    //   - A file that exists but cannot be read is never overwritten, nor
    //     is a read-only one (the user's way of keeping it as it is).
    //   - When the content would not change, the file is not touched.
    //   - The file and its temporary file are used by their extended-length
    //     paths ("\\?\"), so a folder of any length will do.
    DWORD ReadWaitMs = DefaultReadWaitMs;
    DWORD WriteWaitMs = DefaultWriteWaitMs;

    // The name of the mutex that readers and writers of this file hold while
    // they use it, made from the full path of the file, through any symbolic
    // links, without regard to letter case.
    std::wstring LockName() const;

private:
    std::wstring fileName_;
};

} // namespace vcl
