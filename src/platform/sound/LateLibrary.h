// A shared library loaded the first time the player needs one of its calls.
// Linked, each library of a format (and all it pulls in) would be mapped into every start and
// stay resident while a file of another format plays. Loaded late, it stays loaded for the
// life of the process: its threads and caches may outlast any one user of it.
#pragma once
#include <dlfcn.h>

namespace sound {

class LateLibrary {
public:
    explicit LateLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Points `function` at the library's call `name`; false when the library or the call is
    // missing.
    template <typename Function>
    bool Find(const char* name, Function& function) const {
        if (handle_ == nullptr) return false;
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        return function != nullptr;
    }

private:
    void* handle_;  // never closed, see above
};

// The calls one user makes of the library `soname`, found by `find` the first time they are
// asked for; nullptr when the library or one of its calls is missing.
template <typename Calls>
const Calls* LoadCalls(const char* soname, bool (*find)(const LateLibrary&, Calls&)) {
    static const Calls* const loaded = [&]() -> const Calls* {
        static const LateLibrary library(soname);
        static Calls calls;
        return find(library, calls) ? &calls : nullptr;
    }();
    return loaded;
}

}  // namespace sound
