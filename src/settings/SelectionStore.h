// The selection store: remembers the start and end town chosen in the main
// window from one run to the next, in "Ranvik.ini" beside the program.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int32_t DefaultStartTown = 46;   // Tallinn
constexpr std::int32_t DefaultEndTown = 49;     // Tartu

inline constexpr wchar_t SettingsSection[] = L"Ranvik";
inline constexpr wchar_t StartKey[] = L"Start";
inline constexpr wchar_t EndKey[] = L"End";
// Fixed: a program file stored under any other name still uses this file.
inline constexpr wchar_t SettingsFileName[] = L"Ranvik.ini";

// The directory of the program's file, always ending in one backslash.
std::wstring PrKataloog();

// How long the saves of one close may wait, in all, for their turn at the
// settings file and for another program to let go of it: a close never
// takes longer for a file that is held, whoever holds it and for however
// long.
inline constexpr std::uint32_t CloseSaveWaitMs = 2000;

// Stores both town indexes, as "Start" and "End" in the settings section, in
// one change of the file: whatever happens meanwhile (the process killed,
// another instance saving), the file holds either the pair it held before or
// this one, never one town of each. A file that another program holds is
// tried again for at most `waitMs`. True when it was saved; false, with
// nothing shown and the file as it was, when it could not be.
bool SaveTowns(std::int32_t start, std::int32_t end, std::uint32_t waitMs = CloseSaveWaitMs);

// What is left of a close's wait (CloseSaveWaitMs) for its saves: each save
// takes the time it took from it; one with nothing left still makes one
// try.
struct SaveWait {
    std::uint32_t LeftMs = CloseSaveWaitMs;
};

struct TownPair {
    std::int32_t Start;
    std::int32_t End;
    // The settings file is there but could not be read, not even after a
    // short wait (another program held it all through): the pair is the
    // defaults, not the one the user saved.
    bool Unreadable = false;
};

// How long start-up waits, in all, for another program to let go of the
// settings file before it shows the defaults.
inline constexpr std::uint32_t RestoreWaitMs = 1000;

// The town indexes saved as "Start" and "End" in the settings section, from
// one reading of the settings file: each the default when there is none or it
// is not a town index (0..TownCount-1), each key judged on its own. A file
// that another program holds is tried again for at most `waitMs`.
TownPair RestoreTowns(std::uint32_t waitMs = RestoreWaitMs);

// Saves the pair chosen in the main window as it closes, as SaveTowns does,
// unless the user has nothing of their own to save: when start-up could not
// read the saved pair (`restored` is what it gave), the defaults shown
// instead are not the user's choice, and saving them would throw away the
// pair saved before. Only a pair that differs from the one shown at the
// start is then saved: a user who picks other towns and then the same ones
// again ends where the start left them, and the pair saved before stays.
// A list with no selection (an index that names no town, as another
// program can leave a list) has no town to save: its key is left as the
// file holds it, and the other list's town is saved alone.
// True when the pair was saved or there was nothing to save.
bool SaveChosenTowns(const TownPair& restored, std::int32_t start, std::int32_t end, SaveWait& wait);
