/*
 * Makes a uniquely named directory under the system's temporary path, lets a test write files into
 * it, and deletes the tree on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace rw::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rampway-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the path is copied only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Restores the owner's rights on the top directory, which removal needs; the error code avoids
    // a throw from the destructor.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    return p.string();
}

}  // namespace rw::test
