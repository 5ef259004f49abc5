// Counts the allocations a thread makes, for the checks that a module's
// audio path allocates nothing. AllocationCounter.cpp replaces malloc and
// its relatives (operator new reaches them too) for the whole program, so a
// program that links it builds without sanitizers, which replace malloc
// themselves.
#pragma once

#include <atomic>
#include <thread>

namespace alloccount {

// Set on a thread while its allocations are counted. Local to the program,
// so it lives in every thread's static block and reading it allocates
// nothing.
extern thread_local bool tCounting;
extern std::atomic<long> gAllocations;

// Runs `work` on a fresh thread that counts its allocations from the start;
// returns the count. Any thread but a counting one.
template <class F>
long CountOnFreshThread(F work) {
    gAllocations.store(0);
    std::thread t([&] {
        tCounting = true;
        work();
        tCounting = false;
    });
    t.join();
    return gAllocations.load();
}

}  // namespace alloccount
