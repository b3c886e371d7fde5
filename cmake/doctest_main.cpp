#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A test case that ends without a single check has shown nothing, however it got there (a
// guard that returned early, a comparison left out on one platform): the run fails. So does
// a run in which no test case ran at all, such as a child process asking by name for a case
// that is skipped in it.
struct Unchecked {
    std::vector<std::string> cases;
    bool run_ended = false;
    unsigned ran = 0;
};
Unchecked unchecked;

class CheckListener final : public doctest::IReporter {
public:
    explicit CheckListener(const doctest::ContextOptions&) {}
    void report_query(const doctest::QueryData&) override {}
    void test_run_start() override {}
    void test_run_end(const doctest::TestRunStats& stats) override {
        unchecked.run_ended = true;
        unchecked.ran = stats.numTestCasesPassingFilters;
    }
    void test_case_start(const doctest::TestCaseData& test_case) override { name_ = test_case.m_name; }
    void test_case_reenter(const doctest::TestCaseData&) override {}
    void test_case_end(const doctest::CurrentTestCaseStats& stats) override {
        // WARN_ checks are not counted: a case of warnings alone has checked nothing.
        if (stats.numAssertsCurrentTest == 0 && stats.failure_flags == 0) unchecked.cases.push_back(name_);
    }
    void test_case_exception(const doctest::TestCaseException&) override {}
    void subcase_start(const doctest::SubcaseSignature&) override {}
    void subcase_end() override {}
    void log_assert(const doctest::AssertData&) override {}
    void log_message(const doctest::MessageData&) override {}
    void test_case_skipped(const doctest::TestCaseData&) override {}

private:
    std::string name_;
};

REGISTER_LISTENER("unchecked", 1, CheckListener);

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered: doctest's first line goes out as the test starts, so the Wine
    // runner can tell a program that never started from one that failed, and a
    // test that dies keeps what it printed (a pipe is fully buffered on Windows).
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    doctest::Context context(argc, argv);
    int result = context.run();
    if (!unchecked.run_ended) return result;  // --help, --list-test-cases and the like
    for (const std::string& name : unchecked.cases)
        std::printf("test case \"%s\" ended without a check: failed\n", name.c_str());
    if (unchecked.ran == 0) std::printf("no test case ran: failed\n");
    if (result == 0 && (!unchecked.cases.empty() || unchecked.ran == 0)) result = 1;
    return result;
}
