// Taking turns at a settings file and pacing the tries: the pauses a retry
// makes within its time (on a clock of the test's), the lock's name for every
// spelling of a path, and the lock itself between threads.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "FileLock.h"
#include "Handles.h"
#include "gui_support.h"

namespace {

using test_gui::Utf8;

// Time that passes only by the pauses made on it.
class TestClock final : public vcl::RetryClock {
public:
    std::uint64_t NowMs() const override { return now_; }
    void PauseMs(DWORD ms) override
    {
        pauses_.push_back(ms);
        now_ += ms;
    }
    void Pass(std::uint64_t ms) { now_ += ms; }
    const std::vector<DWORD>& Pauses() const { return pauses_; }

private:
    std::uint64_t now_ = 1000000;
    std::vector<DWORD> pauses_;
};

std::string Shown(const std::vector<DWORD>& pauses)
{
    std::string text;
    for (const DWORD p : pauses)
        text += (text.empty() ? "" : " ") + std::to_string(p);
    return "[" + text + "]";
}

// The pauses grow from a few milliseconds to a few dozen, the last one ends
// with the time, and none is made once it is up.
TEST(Retry, PausesGrowAndEndWithTheTime)
{
    struct Case { DWORD budgetMs; std::uint64_t workMs; std::vector<DWORD> pauses; };
    const Case cases[] = {
        {0, 0, {}},
        {3, 0, {3}},
        {100, 0, {5, 10, 20, 40, 25}},
        {200, 0, {5, 10, 20, 40, 40, 40, 40, 5}},
        // Time spent on the tries themselves counts too.
        {100, 10, {5, 10, 20, 25}},
    };
    for (const Case& c : cases) {
        TestClock clock;
        vcl::Retry retry(c.budgetMs, clock);
        int tries = 0;
        for (;;) {
            ++tries;
            clock.Pass(c.workMs);
            if (!retry.Pause())
                break;
            ASSERT_LT(tries, 1000) << "budget " << c.budgetMs << ": it never ends";
        }
        EXPECT_EQ(Shown(clock.Pauses()), Shown(c.pauses)) << "budget " << c.budgetMs << ", tries of " << c.workMs
                                                          << " ms";
        EXPECT_EQ(retry.LeftMs(), 0u) << "budget " << c.budgetMs;
    }
}

TEST(Retry, TellsWhatIsLeft)
{
    TestClock clock;
    vcl::Retry retry(300, clock);
    EXPECT_EQ(retry.LeftMs(), 300u);
    clock.Pass(120);
    EXPECT_EQ(retry.LeftMs(), 180u);
    clock.Pass(1000);
    EXPECT_EQ(retry.LeftMs(), 0u);
    EXPECT_FALSE(retry.Pause());
    EXPECT_TRUE(clock.Pauses().empty());
}

// Every spelling of one file's path gives one lock; another file, another.
TEST(FileLock, OneNameForEverySpellingOfAPath)
{
    const std::wstring name = vcl::LockNameFor(L"C:\\Teekaja\\Ranvik.ini");
    EXPECT_EQ(name.rfind(L"Local\\TIniFile-", 0), 0u) << Utf8(name);
    const wchar_t* same[] = {
        L"c:\\TEEKAJA\\ranvik.INI",
        L"\\\\?\\C:\\Teekaja\\Ranvik.ini",
        L"C:\\Teekaja\\other\\..\\Ranvik.ini",
        L"C:\\Teekaja\\.\\Ranvik.ini",
        L"C:/Teekaja/Ranvik.ini",
    };
    for (const wchar_t* path : same)
        EXPECT_EQ(vcl::LockNameFor(path), name) << Utf8(path);
    EXPECT_NE(vcl::LockNameFor(L"C:\\Teekaja\\Other.ini"), name);
    EXPECT_NE(vcl::LockNameFor(L"D:\\Teekaja\\Ranvik.ini"), name);
    EXPECT_EQ(vcl::LockNameFor(L"\\\\?\\UNC\\server\\share\\Ranvik.ini"),
              vcl::LockNameFor(L"\\\\server\\share\\Ranvik.ini"));
    // A path longer than a name may be still has a name of its own.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\Ranvik.ini";
    EXPECT_EQ(vcl::LockNameFor(deep), vcl::LockNameFor(L"\\\\?\\" + deep));
    EXPECT_NE(vcl::LockNameFor(deep), name);
}

std::wstring UniqueName(const wchar_t* what)
{
    return L"Local\\teekaja-lock-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + what;
}

// One turn at a time: a lock held in another thread keeps a second one out
// for its wait; given back, or left by a thread that ended holding it, it is
// the next one's.
TEST(FileLock, TakesTurns)
{
    const std::wstring name = UniqueName(L"turns");
    vcl::HandleGuard taken(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    vcl::HandleGuard letGo(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread holder([&] {
        const vcl::FileLock lock(name, 0);
        SetEvent(taken.Get());
        WaitForSingleObject(letGo.Get(), INFINITE);
    });
    ASSERT_EQ(WaitForSingleObject(taken.Get(), 30000), WAIT_OBJECT_0);
    {
        const vcl::FileLock second(name, 20);
        EXPECT_FALSE(second.Acquired()) << "a held lock was had";
        EXPECT_FALSE(second.Exclusive());
    }
    SetEvent(letGo.Get());
    holder.join();
    {
        const vcl::FileLock third(name, 30000);
        EXPECT_TRUE(third.Acquired() && third.Exclusive()) << "a lock given back was not had";
    }

    // A thread that ends holding it, as a killed process does.
    std::thread abandoning([&] { new vcl::FileLock(name, 0); });
    abandoning.join();
    const vcl::FileLock next(name, 30000);
    EXPECT_TRUE(next.Acquired() && next.Exclusive()) << "an abandoned lock was not had";
}

// A name taken by an object of another kind: no lock to be had, and the
// caller goes ahead without one.
TEST(FileLock, NoLockToBeHadGoesAhead)
{
    const std::wstring name = UniqueName(L"event");
    const vcl::HandleGuard other(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_TRUE(other.Valid());
    const vcl::FileLock lock(name, 0);
    EXPECT_TRUE(lock.Acquired());
    EXPECT_FALSE(lock.Exclusive());
}

} // namespace
