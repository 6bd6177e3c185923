// The fixed list of towns the program knows distances between.
//
// A town is identified only by its index in this list (0..TownCount-1): the
// two drop-down lists, the distance table and the saved settings all use it.
// The names are kept as UTF-16 so that õ, ä and ü show right whatever the
// ANSI code page of the Windows they run on.
#pragma once

#include <cstdint>

constexpr std::int32_t TownCount = 59;

// Whether `index` names a town of the list; a drop-down list with no
// selection gives -1, which names none.
constexpr bool IsTown(std::int32_t index)
{
    return index >= 0 && index < TownCount;
}

// The name of the town at `index` (0..TownCount-1), exactly as shown to the
// user. The list is stored in its display order and is never sorted: a sort by
// character code would put "Märjamaa" before "Mõisaküla".
const wchar_t* TownName(std::int32_t index);
