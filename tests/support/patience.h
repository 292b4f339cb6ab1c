#pragma once

namespace quillet::test {

// How long a test waits for something that must come: work on other threads, in other
// processes, at the fake service or behind timers. A passing run goes on the moment it comes, so
// this only bounds a failing one; it is set for a machine many times slower and busier than a
// developer's, as a shared build machine or a small virtual one is.
inline constexpr int kPatienceMs = 60'000;

} // namespace quillet::test
