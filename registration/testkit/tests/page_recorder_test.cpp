// Browsers that record pages into one file at once, each a process of its own: every line arrives
// whole. The test program is itself each writer, started again with QEL_PAGE_WRITER set.
#include "testkit/page_recorder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testkit/child_process.h"
#include "win/module_path.h"

namespace {

constexpr int kWriters = 4;
constexpr int kLines = 1000;

std::string Page(int writer, int line) {
    return "https://sim.example/page?writer=" + std::to_string(writer) +
           "&line=" + std::to_string(line);
}

TEST(AppendPageLine, WritersAtOnceKeepEveryLineWhole) {
    const std::wstring file = L"qel-pages-at-once.txt";
    if (const char* writer = std::getenv("QEL_PAGE_WRITER")) {
        for (int i = 0; i < kLines; ++i) {
            const std::string page = Page(std::atoi(writer), i) + "\n";
            ASSERT_TRUE(qeltest::AppendPageLine(file, std::wstring(page.begin(), page.end())));
        }
        return;
    }
    ::DeleteFileW(file.c_str());
    std::vector<std::unique_ptr<qeltest::ChildProcess>> writers;
    std::set<std::string> expected;
    for (int w = 0; w < kWriters; ++w) {
        ::SetEnvironmentVariableW(L"QEL_PAGE_WRITER", std::to_wstring(w).c_str());
        writers.push_back(std::make_unique<qeltest::ChildProcess>(
            qelwin::ModuleFileName(nullptr),
            std::vector<std::wstring>{L"--gtest_filter=AppendPageLine.*"},
            std::chrono::seconds(60)));
        for (int i = 0; i < kLines; ++i) {
            expected.insert(Page(w, i));
        }
    }
    ::SetEnvironmentVariableW(L"QEL_PAGE_WRITER", nullptr);
    for (const auto& writer : writers) {
        EXPECT_EQ(writer->WaitForExit(std::chrono::seconds(60)), 0u);
    }
    // Each page once and nothing else; the lines that are no page show what went wrong.
    std::ifstream in("qel-pages-at-once.txt", std::ios::binary);
    std::multiset<std::string> whole;
    std::string odd;
    for (std::string line; std::getline(in, line);) {
        if (expected.count(line) != 0) {
            whole.insert(line);
        } else if (odd.size() < 300) {
            odd += "\n  \"" + line + "\"";
        }
    }
    const std::set<std::string> distinct(whole.begin(), whole.end());
    EXPECT_TRUE(whole.size() == expected.size() && distinct.size() == expected.size() &&
                odd.empty())
        << whole.size() << " whole lines, " << distinct.size() << " pages of " << expected.size()
        << "; lines that are no page:" << odd;
    ::DeleteFileW(file.c_str());
}

} // namespace
