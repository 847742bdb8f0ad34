// A throw-away home with the user's folder variables pointed into it, and test file helpers.
// HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, XDG_DATA_HOME and TMPDIR point into a fresh folder
// for the life of the object, and DBUS_SESSION_BUS_ADDRESS is unset; all are restored
// afterwards.
#pragma once
#include <map>
#include <optional>
#include <string>

namespace testsupport {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    // Sets (or, with nullopt, unsets) a variable until this object goes.
    void SetVariable(const std::string& name, const std::optional<std::string>& value);

private:
    std::string root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Writes a whole file; creates no folders.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);
void RemoveTree(const std::string& path);

}  // namespace testsupport
