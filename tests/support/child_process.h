#pragma once

#include <QString>
#include <functional>
#include <map>

namespace vemora::test {

// Routines the test program runs in place of the tests when started as a child of a test (the
// variable VEMORA_TEST_CHILD names the routine): a program that works and is then killed.
using ChildRoutine = std::function<int()>;

inline std::map<QString, ChildRoutine>& childRoutines() {
    static std::map<QString, ChildRoutine> routines;
    return routines;
}

inline bool registerChild(const QString& name, ChildRoutine routine) {
    childRoutines()[name] = std::move(routine);
    return true;
}

constexpr const char* kChildVariable = "VEMORA_TEST_CHILD";

}  // namespace vemora::test
