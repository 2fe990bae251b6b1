// An environment variable set for one scope, for the tests of code that reads the
// environment; the native tests and the Windows smoke tests share it.
#pragma once

#include <stdlib.h>

#include <string>

namespace kivtest {

// Sets (or, with null, removes) a variable and puts the old value back at the end of
// the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(had_ ? old_.c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const char* value) {
#ifdef _WIN32
        _putenv_s(name_.c_str(), value ? value : ""); // an empty value removes it
#else
        if (value)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
#endif
    }
    std::string name_;
    std::string old_;
    bool had_ = false;
};

} // namespace kivtest
