#pragma once
// Shared by the fuzz targets: quiet logging and a private scratch folder for the process.

#include <string>

namespace rw::fuzz {

/// Turns logging down to nothing (the targets feed the loaders garbage on purpose).
void silenceLog();
/// A folder of this process under the system's temporary folder, made on first use.
const std::string& scratchDir();

}  // namespace rw::fuzz
