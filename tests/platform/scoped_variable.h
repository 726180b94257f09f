// One environment variable set or cleared for a test's lifetime and restored afterwards, for
// code that reads the environment each time it is asked (the user's data folder).
#pragma once

#include <cstdlib>
#include <string>

#include "support/system.h"

class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        set_environment(name, value);
    }
    ~ScopedVariable() {
        set_environment(name_, had_ ? old_.c_str() : nullptr);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};
