/*
 * Sends log lines to the living LogCaptures and, if the level allows, to a coloured stderr logger.
 * write is the one point the lines pass through; writeFor only puts the object's path in front.
 * Captures register themselves by address when constructed and leave the list when destroyed.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "platform/core/GameObject.h"

namespace rw {
namespace {
std::vector<LogCapture*>& captures() {
    // Created on first use, so a capture or log line during static initialisation finds the list
    // ready.
    static std::vector<LogCapture*> list;
    return list;
}
LogLevel g_level = LogLevel::Info;

spdlog::logger& logger() {
    static std::shared_ptr<spdlog::logger> l = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto lg = std::make_shared<spdlog::logger>("rampway", sink);
        lg->set_pattern("%^%l%$: %v");
        // spdlog lets everything through, which leaves g_level as the only filter.
        lg->set_level(spdlog::level::trace);
        return lg;
    }();
    return *l;
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    for (LogCapture* c : captures()) c->m_lines.push_back({level, std::string(text)});
    // Relies on the enum order Info, Error, Off: with the level at Off, an Error line compares
    // lower and is not printed.
    if (level == LogLevel::Off || level < g_level) return;
    if (level == LogLevel::Error)
        logger().error("{}", text);
    else
        logger().info("{}", text);
}

void Log::writeFor(LogLevel level, const GameObject* object, std::string_view text) {
    if (!object) {
        write(level, text);
        return;
    }
    write(level, fmt::format("[{}] {}", object->path(), text));
}

void Log::setLevel(LogLevel level) {
    g_level = level;
}
LogLevel Log::level() {
    return g_level;
}

// Matching is case-sensitive, and out keeps its value when the name is unknown.
bool Log::parseLevel(std::string_view name, LogLevel& out) {
    if (name == "info")
        out = LogLevel::Info;
    else if (name == "error")
        out = LogLevel::Error;
    else if (name == "off")
        out = LogLevel::Off;
    else
        return false;
    return true;
}

LogCapture::LogCapture() {
    captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    // Counts lines, not occurrences: a line holding the text twice adds one.
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

}  // namespace rw
