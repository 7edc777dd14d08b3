#pragma once
// Diagnostic lines at info and error level, written through spdlog.
// Lines about a scene object carry its path: "[Canvas/HUD/Timer] text".
// A LogCapture (tests, input-script expectations) sees every line written while it lives.

#include <fmt/core.h>

#include <string>
#include <string_view>
#include <vector>

namespace rw {

class GameObject;

enum class LogLevel { Info, Error, Off };

namespace Log {
void write(LogLevel level, std::string_view text);
void writeFor(LogLevel level, const GameObject* object, std::string_view text);
/// Lines below this level are not printed (captures still see them).
void setLevel(LogLevel level);
LogLevel level();
/// Parses "info", "error" or "off"; false for anything else.
bool parseLevel(std::string_view name, LogLevel& out);

template <class... A>
void info(fmt::format_string<A...> f, A&&... args) {
    write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... args) {
    write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
}
}  // namespace Log

struct LogLine {
    LogLevel level;
    std::string text;
};

/// Records every log line written while it exists (several captures may be alive at once).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return m_lines; }
    /// True when a captured line contains `text`.
    bool contains(std::string_view text) const;
    /// How many captured lines contain `text`.
    int count(std::string_view text) const;
    void clear() { m_lines.clear(); }

private:
    friend void Log::write(LogLevel, std::string_view);
    std::vector<LogLine> m_lines;
};

}  // namespace rw
