// Stand-in for the platform's module loader (load a library, find an export
// by name, free it): what a host does to a plug-in module, for our own host
// tool and the tests that load the built module as a host would.
#pragma once

#include <string>

namespace cindral {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() { Close(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library at `path` as hosts load plug-ins: symbols bound
    // lazily and kept to the library (nothing of it leaks into the global
    // scope). False with the loader's message. Any thread.
    bool Open(const std::string& path, std::string* error);
    // The address of the export `name`, or null. Any thread.
    void* Symbol(const char* name) const;
    // The loader's handle, as a module entry point receives it; null while closed.
    void* Handle() const { return mHandle; }
    // Unloads the library; nothing when none is loaded. Any thread, once
    // nothing of the library runs any more.
    void Close();

private:
    void* mHandle = nullptr;
};

}  // namespace cindral
