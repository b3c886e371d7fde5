// The pages' colour-change figures under Wine (scripts/bench.d/pages), for context.
#include "pages_bench_common.hpp"

int main() { pages_bench::run_all(); }
