// The town list, the distance table and the text the result label shows.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Distances.h"
#include "SysUtils.h"
#include "Towns.h"
#include "gui_support.h"

namespace {

using test_gui::Utf8;

// Island towns: the journeys between the islands and the mainland follow the
// islands' own mainland ferries, which is why the table is no metric there.
enum class Land { Mainland, Hiiumaa, Saaremaa };
Land LandOf(int town)
{
    switch (town) {
    case 4: case 19: case 45: return Land::Hiiumaa;     // Heltermaa, Kärdla, Sõru
    case 16: case 18: case 50: return Land::Saaremaa;   // Kuivastu (Muhu), Kuressaare, Triigi
    default: return Land::Mainland;
    }
}

TEST(TownList, NamesAtTheirIndexes)
{
    struct Case { int index; const wchar_t* name; };
    const Case cases[] = {
        {0, L"Abja-Paluoja"}, {18, L"Kuressaare"}, {19, L"K\u00e4rdla"},
        {25, L"Mustvee"}, {26, L"M\u00f5isak\u00fcla"}, {27, L"M\u00e4rjamaa"},
        {28, L"Narva"}, {29, L"Narva-J\u00f5esuu"}, {44, L"Suure-Jaani"}, {45, L"S\u00f5ru"},
        {46, L"Tallinn"}, {49, L"Tartu"}, {51, L"T\u00f5rva"}, {52, L"T\u00fcri"},
        {57, L"V\u00f5ru"}, {58, L"V\u00e4ndra"},
    };
    EXPECT_EQ(TownCount, 59);
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(TownName(c.index)), c.name)
            << "index " << c.index << ": expected " << Utf8(c.name) << ", got " << Utf8(TownName(c.index));
}

TEST(TownList, FiftyNineDistinctNamesOfLettersAndOneHyphenAtMost)
{
    std::set<std::wstring> seen;
    int hyphenated = 0;
    for (int i = 0; i < TownCount; ++i) {
        std::wstring name = TownName(i);
        EXPECT_TRUE(seen.insert(name).second) << "duplicate " << Utf8(name);
        hyphenated += name.find(L'-') != std::wstring::npos;
        for (wchar_t ch : name) {
            bool ok = (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || ch == L'-' ||
                      ch == L'\u00f5' || ch == L'\u00e4' || ch == L'\u00fc';
            EXPECT_TRUE(ok) << "index " << i << " has U+" << std::hex << int(ch);
        }
    }
    EXPECT_EQ(hyphenated, 6);
}

// The fields of a CSV line as data/*.csv write them: quoted when they hold a
// comma or a quote, a doubled quote standing for one.
std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t k = 0; k < line.size(); ++k) {
        char ch = line[k];
        if (quoted && ch == '"' && k + 1 < line.size() && line[k + 1] == '"') {
            fields.back() += '"';
            ++k;
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

int TownIndex(const std::string& utf8Name)
{
    for (int i = 0; i < TownCount; ++i)
        if (Utf8(TownName(i)) == utf8Name)
            return i;
    return -1;
}

// The distances the road administration states, which the table keeps
// exactly: data/stated.csv (from,to,km,direction,source,note), the file the
// generator reads too. A row stated "both" ways gives two cells.
struct StatedCell { int start, end, km; };

std::vector<StatedCell> ReadStatedCells(std::string& error)
{
    const std::string path = TEEKAJA_SOURCE_DIR "/data/stated.csv";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    std::vector<StatedCell> cells;
    std::string line;
    std::getline(in, line);
    if (line != "from,to,km,direction,source,note") {
        error = "unexpected header: " + line;
        return {};
    }
    for (int lineNo = 2; std::getline(in, line); ++lineNo) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> f = CsvFields(line);
        int start = f.size() == 6 ? TownIndex(f[0]) : -1;
        int end = f.size() == 6 ? TownIndex(f[1]) : -1;
        if (start < 0 || end < 0 || (f[3] != "both" && f[3] != "one-way")) {
            error = "stated.csv line " + std::to_string(lineNo) + " unreadable: " + line;
            return {};
        }
        int km = std::stoi(f[2]);
        cells.push_back({start, end, km});
        if (f[3] == "both")
            cells.push_back({end, start, km});
    }
    return cells;
}

TEST(DistanceTable, TallinnRowAndColumn)
{
    std::string error;
    std::vector<StatedCell> cells = ReadStatedCells(error);
    ASSERT_EQ(error, "");
    std::array<int, 59> fromTallinn{};
    fromTallinn.fill(-1);
    fromTallinn[46] = 0;
    for (const StatedCell& c : cells)
        if (c.start == 46)
            fromTallinn[c.end] = c.km;
    for (int end = 0; end < TownCount; ++end) {
        ASSERT_NE(fromTallinn[end], -1) << "stated.csv has no distance from Tallinn to " << Utf8(TownName(end));
        EXPECT_EQ(GetDistance(46, end), fromTallinn[end]) << "Tallinn -> " << Utf8(TownName(end));
        EXPECT_EQ(GetDistance(end, 46), fromTallinn[end]) << Utf8(TownName(end)) << " -> Tallinn";
    }
}

TEST(DistanceTable, StatedCells)
{
    std::string error;
    std::vector<StatedCell> cells = ReadStatedCells(error);
    ASSERT_EQ(error, "");
    // Tallinn's row and column (58 + 58) and the 12 other stated cells.
    EXPECT_EQ(cells.size(), 116u + 12u);
    cells.insert(cells.end(), {{0, 0, 0}, {46, 46, 0}, {58, 58, 0}});
    for (const StatedCell& c : cells)
        EXPECT_EQ(GetDistance(c.start, c.end), c.km)
            << "(" << c.start << ", " << c.end << ") " << Utf8(TownName(c.start)) << " -> "
            << Utf8(TownName(c.end)) << ": expected " << c.km << ", got " << GetDistance(c.start, c.end);
}

TEST(DistanceTable, RangesSymmetryAndExtremes)
{
    for (int s = 0; s < TownCount; ++s) {
        for (int e = 0; e < TownCount; ++e) {
            int d = GetDistance(s, e);
            if (s == e) {
                EXPECT_EQ(d, 0) << "diagonal " << s;
                continue;
            }
            EXPECT_GE(d, 4) << "(" << s << ", " << e << ")";
            EXPECT_LE(d, 431) << "(" << s << ", " << e << ")";
            bool pinnedMin = (s == 13 && e == 36) || (s == 36 && e == 13);
            bool pinnedMax = (s == 18 && e == 28) || (s == 28 && e == 18);
            if (!pinnedMin) {
                EXPECT_GT(d, 4) << "4 km is only Kiviõli-Püssi; (" << s << ", " << e << ")";
            }
            if (!pinnedMax) {
                EXPECT_LT(d, 431) << "431 km is only Kuressaare-Narva; (" << s << ", " << e << ")";
            }
            bool asymmetricPair = (s == 37 && e == 38) || (s == 38 && e == 37);
            if (!asymmetricPair) {
                EXPECT_EQ(d, GetDistance(e, s)) << "(" << s << ", " << e << ") vs (" << e << ", " << s << ")";
            }
        }
    }
}

// The cells the road administration states keep their figures even where a
// side road is shorter (they follow the main roads), so only the computed
// cells must be shortest paths: rounding, and nothing else, may let a detour
// through a third town beat one by up to 3 km.  The one exception is a detour
// that would chain the Hiiumaa-Saaremaa ferry into a journey to or from the
// mainland, which no traveller takes.
bool IsStatedCell(const std::vector<StatedCell>& cells, int s, int e)
{
    for (const StatedCell& c : cells)
        if (c.start == s && c.end == e)
            return true;
    return false;
}

TEST(DistanceTable, NoDetourIsMuchShorterThanAComputedCell)
{
    std::string error;
    const std::vector<StatedCell> stated = ReadStatedCells(error);
    ASSERT_EQ(error, "");
    int checked = 0;
    for (int s = 0; s < TownCount; ++s)
        for (int e = 0; e < TownCount; ++e) {
            if (s == e || IsStatedCell(stated, s, e))
                continue;
            ++checked;
            for (int via = 0; via < TownCount; ++via) {
                if (via == s || via == e)
                    continue;
                Land ls = LandOf(s), le = LandOf(e), lv = LandOf(via);
                bool chainsIslandFerry =
                    (ls == Land::Mainland && le != Land::Mainland && lv != Land::Mainland && lv != le) ||
                    (le == Land::Mainland && ls != Land::Mainland && lv != Land::Mainland && lv != ls);
                if (chainsIslandFerry)
                    continue;
                int direct = GetDistance(s, e);
                int detour = GetDistance(s, via) + GetDistance(via, e);
                EXPECT_LE(direct, detour + 3)
                    << Utf8(TownName(s)) << " -> " << Utf8(TownName(e)) << " is " << direct << " km, via "
                    << Utf8(TownName(via)) << " only " << detour;
            }
        }
    // 59 * 58 ordered pairs less Tallinn's 116 and the 12 other stated cells.
    EXPECT_EQ(checked, 59 * 58 - 116 - 12);
}

// The numbers compiled into the program are the ones published in
// data/distances.csv (names in the header and first column, km in the cells).
TEST(DistanceTable, EqualsDataFile)
{
    const std::string path = TEEKAJA_SOURCE_DIR "/data/distances.csv";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot open " << path;
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');)
            cells.push_back(cell);
        if (!line.empty() && line.back() == ',')
            cells.emplace_back();
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 60u);
    ASSERT_EQ(rows[0].size(), 60u);
    EXPECT_EQ(rows[0][0], "");
    for (int i = 0; i < TownCount; ++i) {
        EXPECT_EQ(rows[0][i + 1], Utf8(TownName(i))) << "header column " << i + 1;
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 60u) << "row " << i;
        EXPECT_EQ(row[0], Utf8(TownName(i))) << "row " << i;
        for (int j = 0; j < TownCount; ++j)
            EXPECT_EQ(row[j + 1], std::to_string(GetDistance(i, j))) << "cell (" << i << ", " << j << ")";
    }
}

TEST(DistanceText, DigitsThenKm)
{
    struct Case { int start, end; const wchar_t* text; };
    const Case cases[] = {
        {46, 49, L"186 km"}, {49, 46, L"186 km"}, {0, 0, L"0 km"}, {58, 58, L"0 km"},
        {37, 38, L"145 km"}, {38, 37, L"146 km"}, {13, 36, L"4 km"}, {28, 18, L"431 km"},
    };
    // A locale that groups digits and uses other digit shapes must not leak in.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ARABIC, SUBLANG_ARABIC_SAUDI_ARABIA), SORT_DEFAULT));
    for (const Case& c : cases)
        EXPECT_EQ(DistanceText(c.start, c.end), c.text) << "(" << c.start << ", " << c.end << ")";
}

} // namespace
