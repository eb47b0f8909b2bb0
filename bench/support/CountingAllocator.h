#pragma once
// Counts every heap allocation of the process. A benchmark that uses the counter replaces the
// global new and delete with counting ones (linking bench_support pulls them in with the counter);
// it reads `bench::allocations` around the frames it measures.
#include <atomic>
#include <cstdint>

namespace bench {
extern std::atomic<uint64_t> allocations;
}  // namespace bench
