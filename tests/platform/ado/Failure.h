#pragma once
#include "qb/CurrentError.h"

#include <functional>
#include <gtest/gtest.h>

// Runs f and returns the error it throws (fails the test when it throws none).
inline qb::RuntimeError failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const qb::RuntimeError& e) {
        return e;
    }
    ADD_FAILURE() << "no error was raised";
    return qb::RuntimeError(0, {});
}
