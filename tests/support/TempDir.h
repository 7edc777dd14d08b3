#pragma once
// A temporary directory for one test, removed with everything in it at the end of the scope.

#include <string>

namespace rw::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    /// Writes `text` to `relative` (creating folders) and returns the full path.
    std::string write(const std::string& relative, const std::string& text) const;

private:
    std::string m_path;
};

}  // namespace rw::test
