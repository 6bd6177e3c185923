#include "SelectionStore.h"

#include <windows.h>

#include "RetryClock.h"
#include "IniFiles.h"
#include "SysUtils.h"
#include "System.h"
#include "Towns.h"

namespace {

std::wstring SettingsPath() { return PrKataloog() + SettingsFileName; }

}  // namespace

std::wstring PrKataloog()
{
    return vcl::IncludeTrailingBackslash(vcl::ExtractFileDir(vcl::ParamStr(0)));
}

namespace {

bool SaveEntries(const std::vector<vcl::TIniFile::IntegerEntry>& entries, std::uint32_t waitMs)
{
    vcl::TIniFile ini(SettingsPath());
    ini.WriteWaitMs = waitMs;
    try {
        ini.WriteIntegers(SettingsSection, entries);
        return true;
    } catch (const vcl::EIniFileException&) {
        // A settings file that cannot be written is no reason to bother the
        // user: the next start simply finds the older pair or the defaults.
        // Anything else (lack of memory) is no failed save, and goes on.
        return false;
    }
}

}  // namespace

bool SaveTowns(std::int32_t start, std::int32_t end, std::uint32_t waitMs)
{
    return SaveEntries({{StartKey, start}, {EndKey, end}}, waitMs);
}

namespace {

std::int32_t TownOrDefault(std::int32_t value, std::int32_t def)
{
    // The bound is the fixed size of the town list, not what a list holds.
    return IsTown(value) ? value : def;
}

}  // namespace

TownPair RestoreTowns(std::uint32_t waitMs)
{
    // One object, one reading of the file for both keys: start-up waits for it.
    vcl::TIniFile ini(SettingsPath());
    ini.ReadWaitMs = waitMs;
    bool unreadable = false;
    const std::vector<std::int32_t> values =
        ini.ReadIntegers(SettingsSection, {{StartKey, DefaultStartTown}, {EndKey, DefaultEndTown}}, &unreadable);
    return {TownOrDefault(values[0], DefaultStartTown), TownOrDefault(values[1], DefaultEndTown), unreadable};
}

bool SaveChosenTowns(const TownPair& restored, std::int32_t start, std::int32_t end, SaveWait& wait)
{
    // A list that another program has left with no selection names no town:
    // its key keeps what the file holds.
    std::vector<vcl::TIniFile::IntegerEntry> entries;
    if (IsTown(start))
        entries.push_back({StartKey, start});
    if (IsTown(end))
        entries.push_back({EndKey, end});
    if (entries.empty())
        return true;
    // The defaults shown in place of a pair the file holds but could not
    // give are no choice of the user's: unchanged, they are not saved over it.
    if (restored.Unreadable && (!IsTown(start) || start == restored.Start) && (!IsTown(end) || end == restored.End))
        return true;
    // A missing file is a first start: the defaults shown are the pair, and
    // the close saves them. The saves' own waits go by this clock.
    vcl::RetryClock& clock = vcl::CurrentRetryClock();
    const std::uint64_t began = clock.NowMs();
    const bool saved = SaveEntries(entries, wait.LeftMs);
    const std::uint64_t took = clock.NowMs() - began;
    wait.LeftMs = took < wait.LeftMs ? wait.LeftMs - static_cast<std::uint32_t>(took) : 0;
    return saved;
}
