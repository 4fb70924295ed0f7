/*
 * Saves each variable's prior value, or the fact that it was unset, before set changes it; the
 * destructor restores the saved entries newest first. Copying is deleted so the restoring happens
 * only once.
 */
#pragma once

// Sets or unsets environment variables for one test and restores them afterwards.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ClientTest {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv() {
        // Reverse order makes a name set twice end at its value from before the first set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->value) {
                setenv(it->name.c_str(), it->value->c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // A null value unsets the variable.
    void set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

}  // namespace ClientTest
