#pragma once

#include <functional>
#include <string>
#include <vector>

namespace app::test {

// One piece of process-wide state that a case may change. `reset` puts it back as a fresh process
// has it and runs before and after every case; `leftover` names what a case left behind that must
// not outlive it (empty when nothing), and fails that case.
struct CleanStartStep {
    std::string what;
    std::function<void()> reset;
    std::function<std::string()> leftover;
};

// Every case of the program starts as it would in a process of its own, so that a program run
// whole, in any order, passes exactly when each of its cases passes alone. Besides the steps
// given, objects a case handed to deleteLater are deleted before the next case begins. Call once,
// after InitGoogleTest.
void installCleanStart(std::vector<CleanStartStep> steps = {});

// The clean start of the programs that share support/test_main.cpp: with the language step when
// the program links the catalogues (the layers below them share that main without them).
void installSharedMainCleanStart();

} // namespace app::test
