#pragma once
// The files around the saved-progress database: making its folder and file, moving a damaged or
// unusable one aside under a free timestamped name, and private copies of a file with its
// write-ahead log for a read-only folder. Used by SettingsStore only.

#include <string>

namespace rw::store_files {

bool fileExists(const std::string& path);
/// Creates `dir` and any missing parents with user-only permissions (0700).
bool makeDirectories(const std::string& dir, std::string& reason);
/// Creates an empty file readable and writable by the user only (an empty file is a valid empty
/// database). An existing file is left as it is.
bool createFile(const std::string& path, std::string& reason);
/// Renames a corrupt database (and its WAL, which belongs to it) to a free
/// "<path>.corrupt-YYYYMMDD-HHMMSS" name; drops the shared-memory index. Returns the new name, or
/// empty with `reason` set.
std::string moveAside(const std::string& path, std::string& reason);
/// What stands at `path` when it is not a regular file (or a link to one): "a directory", "a named
/// pipe", "a link to a missing file" …; empty when it is absent or usable.
std::string unusableKind(const std::string& path);
/// Renames whatever stands at `path` to a free "<path>.unusable-YYYYMMDD-HHMMSS" name (the rename
/// never opens it, so a named pipe cannot block). Returns the new name, or empty with `reason` set.
std::string renameUnusable(const std::string& path, std::string& reason);
/// Copies the database at `path` and its write-ahead log into a new user-only folder in the
/// temporary folder, as `<folder>/<fileName>`. Returns the folder, or empty with `reason` set.
std::string makePrivateCopy(const std::string& path, const std::string& fileName, std::string& reason);
/// Removes a private copy made by makePrivateCopy, with any journal files made beside it.
void removePrivateCopy(const std::string& folder, const std::string& fileName);

}  // namespace rw::store_files
