// Browsers that record pages into one file at once, each a process of its own (this program,
// started again with QEL_PAGE_WRITER set): every line arrives whole, once.
#include "testkit/page_recorder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "testkit/child_process.h"
#include "win/module_path.h"

// Runs in two roles: with QEL_PAGE_WRITER set it is one writer child appending its own 1000 lines,
// and without it, it starts four children of this same program and checks that the shared file
// holds every expected line exactly once.
TEST(AppendPageLine, WritersAtOnceKeepEveryLineWhole) {
    const auto page = [](int writer, int line) {
        return "https://sim.example/?writer=" + std::to_string(writer) +
               "&line=" + std::to_string(line);
    };
    constexpr int kWriters = 4, kLines = 1000;
    // The child's value of the variable is its writer number, which goes into each of its lines,
    // so no two lines of all writers are alike.
    if (const char* writer = std::getenv("QEL_PAGE_WRITER")) {
        for (int i = 0; i < kLines; ++i) {
            const std::string line = page(std::atoi(writer), i) + "\n";
            ASSERT_TRUE(qeltest::AppendPageLine(L"qel-pages-at-once.txt",
                                                std::wstring(line.begin(), line.end())));
        }
        return;
    }
    ::DeleteFileW(L"qel-pages-at-once.txt");
    std::vector<std::unique_ptr<qeltest::ChildProcess>> writers;
    std::set<std::string> expected;
    for (int w = 0; w < kWriters; ++w) {
        ::SetEnvironmentVariableW(L"QEL_PAGE_WRITER", std::to_wstring(w).c_str());
        writers.push_back(std::make_unique<qeltest::ChildProcess>(
            qelwin::ModuleFileName(nullptr), std::vector<std::wstring>{L"--gtest_filter=Append*"},
            std::chrono::seconds(60)));
        for (int i = 0; i < kLines; ++i) {
            expected.insert(page(w, i));
        }
    }
    ::SetEnvironmentVariableW(L"QEL_PAGE_WRITER", nullptr);
    // A child whose append assertion failed exits with a nonzero code, since a failed gtest
    // assertion makes the run fail.
    for (const auto& writer : writers) {
        EXPECT_EQ(writer->WaitForExit(std::chrono::seconds(60)), 0u);
    }
    std::ifstream in("qel-pages-at-once.txt", std::ios::binary);
    std::multiset<std::string> lines;
    std::string odd; // the first lines that are no page show what went wrong
    // A multiset counts a line written twice, so duplicates fail the comparison with the expected
    // set; a torn line matches no expected page and is added to odd until it holds about 300
    // characters.
    for (std::string line; std::getline(in, line); lines.insert(line)) {
        odd += expected.count(line) == 0 && odd.size() < 300 ? "\n  \"" + line + "\"" : "";
    }
    EXPECT_TRUE(lines == std::multiset<std::string>(expected.begin(), expected.end()))
        << lines.size() << " lines of " << expected.size() << "; no page:" << odd;
    in.close();
    ::DeleteFileW(L"qel-pages-at-once.txt");
}
