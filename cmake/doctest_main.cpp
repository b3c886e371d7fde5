#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// A test case that ends without a single check has shown nothing, however it got there (a
// guard that returned early, a comparison left out on one platform): the run fails. So does
// a SUBCASE during which no check ran, and a run in which no test case ran at all, such as a
// child process asking by name for a case that is skipped in it.
struct Unchecked {
    std::vector<std::string> lines;
    bool run_ended = false;
    unsigned ran = 0;
};
Unchecked unchecked;

// Checks so far in the current test case, failed ones included, WARN_ ones not. The reporters
// hear of passing checks only with -s, so this reads doctest's own counter.
int checks_so_far() {
    return doctest::detail::g_cs->numAssertsCurrentTest_atomic;
}

class CheckListener final : public doctest::IReporter {
public:
    explicit CheckListener(const doctest::ContextOptions&) {}
    void report_query(const doctest::QueryData&) override {}
    void test_run_start() override {}
    // Listeners run before the console reporter, so these lines stand above its summary.
    void test_run_end(const doctest::TestRunStats& stats) override {
        unchecked.run_ended = true;
        unchecked.ran = stats.numTestCasesPassingFilters;
        for (const std::string& line : unchecked.lines)
            std::printf("%s: failed\n", line.c_str());
        if (unchecked.ran == 0)
            std::printf("no test case ran: failed\n");
    }
    void test_case_start(const doctest::TestCaseData& test_case) override {
        name_ = test_case.m_name;
        open_.clear();
        subcases_.clear();
    }
    void test_case_reenter(const doctest::TestCaseData&) override {}
    void test_case_end(const doctest::CurrentTestCaseStats& stats) override {
        const std::size_t before = unchecked.lines.size();
        // WARN_ checks are not counted: a case of warnings alone has checked nothing. A case
        // that checked nothing names no subcase: none of them checked either.
        if (stats.numAssertsCurrentTest == 0 && stats.failure_flags == 0)
            unchecked.lines.push_back("test case \"" + name_ + "\" ended without a check");
        else
            name_unchecked_subcases();
        // Counted as a failed case, so that doctest's summary says FAILURE.
        if (unchecked.lines.size() != before && stats.testCaseSuccess)
            ++doctest::detail::g_cs->numTestCasesFailed;
    }
    void test_case_exception(const doctest::TestCaseException&) override {}
    void subcase_start(const doctest::SubcaseSignature& signature) override {
        open_.push_back({signature, checks_so_far()});
    }
    void subcase_end() override {
        Subcase& subcase = find(open_);
        subcase.checks += checks_so_far() - open_.back().checks_at_start;
        // Left by an exception or a crash: the case has failed already.
        if (std::uncaught_exceptions() > 0 ||
            (doctest::detail::g_cs->failure_flags & doctest::TestCaseFailureReason::Crash) != 0)
            subcase.failed = true;
        open_.pop_back();
    }
    void log_assert(const doctest::AssertData&) override {}
    void log_message(const doctest::MessageData&) override {}
    void test_case_skipped(const doctest::TestCaseData&) override {}

private:
    struct Open {
        doctest::SubcaseSignature signature;
        int checks_at_start;
    };
    // A subcase by its path from the test case. A parent runs once for each leaf under it;
    // its checks add up over those runs, so it is unchecked only if no run of it checked.
    struct Subcase {
        std::vector<doctest::SubcaseSignature> path;
        int checks = 0;
        bool failed = false;
    };

    Subcase& find(const std::vector<Open>& open) {
        std::vector<doctest::SubcaseSignature> path;
        for (const Open& o : open)
            path.push_back(o.signature);
        for (Subcase& subcase : subcases_)
            if (subcase.path == path)
                return subcase;
        subcases_.push_back({path});
        return subcases_.back();
    }

    static bool unchecked_subcase(const Subcase& subcase) { return subcase.checks == 0 && !subcase.failed; }

    // Names the innermost unchecked subcases only: a parent without a check is named when no
    // subcase under it is (they were filtered out, say).
    void name_unchecked_subcases() const {
        for (const Subcase& subcase : subcases_) {
            if (!unchecked_subcase(subcase))
                continue;
            const auto& path = subcase.path;
            const bool inner_named = std::any_of(subcases_.begin(), subcases_.end(), [&](const Subcase& other) {
                return other.path.size() > path.size() && std::equal(path.begin(), path.end(), other.path.begin()) &&
                       unchecked_subcase(other);
            });
            if (inner_named)
                continue;
            std::string names;
            for (const doctest::SubcaseSignature& signature : path)
                names += (names.empty() ? "" : "/") + std::string(signature.m_name.c_str());
            unchecked.lines.push_back("subcase \"" + names + "\" of test case \"" + name_ + "\" ended without a check");
        }
    }

    std::string name_;
    std::vector<Open> open_;
    std::vector<Subcase> subcases_;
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
    if (result == 0 && (!unchecked.lines.empty() || unchecked.ran == 0)) result = 1;
    return result;
}
