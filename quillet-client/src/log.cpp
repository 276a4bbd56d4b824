/*
 * Sends log events to standard output through spdlog. install creates one Output holding the
 * filter, the style, a single standard-output sink and a map of loggers, one per target, each made
 * on first use with the level the filter gives that target. enabled and emit put an event through
 * three checks in turn: an atomic rank, the installed Output, and the target logger's level. emit
 * then builds the body with its fields, and spdlog's formatter adds the prefix and newline.
 * install works only while nothing is installed; before it, and after uninstall, every event is
 * dropped.
 */
#include "quillet_client/log.hpp"

#include <fmt/format.h>
#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "log_format.hpp"
#include "quillet_client/error.hpp"

namespace quillet_client::log {

namespace {

// An absent level means the filter switched the target off, so its logger gets spdlog's off level
// and no event passes should_log.
spdlog::level::level_enum to_spdlog(std::optional<Level> level) {
    if (!level) {
        return spdlog::level::off;
    }
    switch (*level) {
        case Level::trace: return spdlog::level::trace;
        case Level::debug: return spdlog::level::debug;
        case Level::info: return spdlog::level::info;
        case Level::warn: return spdlog::level::warn;
        case Level::error: return spdlog::level::err;
    }
    return spdlog::level::off;
}

// Only the five levels that to_spdlog yields reach the formatter, so the default branch turns err,
// and anything else, into error.
Level from_spdlog(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace: return Level::trace;
        case spdlog::level::debug: return Level::debug;
        case spdlog::level::info: return Level::info;
        case spdlog::level::warn: return Level::warn;
        default: return Level::error;
    }
}

class LineFormatter final : public spdlog::formatter {
public:
    explicit LineFormatter(Style style) : style_(style) {}

    // The payload is the body emit already built from the message and fields; this adds the prefix
    // before it and the newline after.
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
        const std::string prefix = detail::format_prefix(
            msg.time, from_spdlog(msg.level), std::string_view(msg.logger_name.data(), msg.logger_name.size()),
            style_);
        dest.append(prefix.data(), prefix.data() + prefix.size());
        dest.append(msg.payload.data(), msg.payload.data() + msg.payload.size());
        dest.push_back('\n');
    }

    [[nodiscard]] std::unique_ptr<spdlog::formatter> clone() const override {
        return std::make_unique<LineFormatter>(style_);
    }

private:
    Style style_;
};

// Standard output, one flushed line per event. spdlog's own sink never looks at whether its
// writes worked; this one says so on standard error, once, and the command goes on. A closed
// pipe is not reported: its reader may leave when it has read enough.
class StdoutSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    // base_sink holds its mutex around this call, so lines from different threads never interleave
    // and failure_reported_ is touched only under that lock.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        // A short write and a failed flush both count as failure; flushing each line keeps output
        // in step even when standard output is a pipe or file.
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
            report_failed_write(errno);
        }
    }

    void flush_() override { std::fflush(stdout); }

private:
    void report_failed_write(int error_number) {
        if (failure_reported_ || error_number == EPIPE) {
            return;
        }
        failure_reported_ = true;
        const auto report = fmt::format("qlt: could not write a log event: {}\n", std::strerror(error_number));
        std::fputs(report.c_str(), stderr);
    }

    bool failure_reported_ = false;
};

// The installed output: the filter, and one logger per target made on first use.
class Output {
public:
    Output(Filter filter, Style style)
        : filter_(std::move(filter)), style_(style), sink_(std::make_shared<StdoutSink>()) {
        sink_->set_formatter(std::make_unique<LineFormatter>(style));
    }

    [[nodiscard]] Style style() const { return style_; }

    // A target's level is fixed when its logger is made, and every later event for that target
    // reuses it; the mutex guards the map against concurrent first uses.
    std::shared_ptr<spdlog::logger> logger(std::string_view target) {
        const std::lock_guard lock(mutex_);
        auto found = loggers_.find(target);
        if (found == loggers_.end()) {
            auto made = std::make_shared<spdlog::logger>(std::string(target), sink_);
            made->set_level(to_spdlog(filter_.threshold(target)));
            found = loggers_.emplace(std::string(target), std::move(made)).first;
        }
        return found->second;
    }

private:
    Filter filter_;
    Style style_;
    std::shared_ptr<spdlog::sinks::sink> sink_;
    std::mutex mutex_;
    // std::less<> lets find search with the string_view directly, without building a std::string
    // for each lookup.
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers_;
};

// One past error's rank, so while it is stored the first check in logger_if_enabled turns away
// every level up to error.
constexpr int nothing_passes = static_cast<int>(Level::error) + 1;

// Kept until the process ends, so events from any thread can still be written at exit.
std::atomic<Output*> installed{nullptr};
std::atomic<int> most_verbose_rank{nothing_passes};
std::mutex install_mutex;

// Example: with the filter warn,net=debug the stored rank is debug's; an info event for target db
// passes that check, finds the db logger set to warn, fails should_log and gets nullptr.
std::shared_ptr<spdlog::logger> logger_if_enabled(std::string_view target, Level level) {
    if (static_cast<int>(level) < most_verbose_rank.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    // Acquire pairs with install's release store, so the Output seen here is fully built.
    Output* output = installed.load(std::memory_order_acquire);
    if (output == nullptr) {
        return nullptr;
    }
    auto logger = output->logger(target);
    return logger->should_log(to_spdlog(level)) ? logger : nullptr;
}

}  // namespace

bool enabled(std::string_view target, Level level) { return logger_if_enabled(target, level) != nullptr; }

void emit(std::string_view target, Level level, std::string_view message, const std::vector<Field>& fields) {
    const auto logger = logger_if_enabled(target, level);
    if (logger == nullptr) {
        return;
    }
    const std::string body = detail::format_body(message, fields, installed.load(std::memory_order_acquire)->style());
    logger->log(to_spdlog(level), spdlog::string_view_t(body.data(), body.size()));
}

void install(Filter filter, Style style) {
    const std::lock_guard lock(install_mutex);
    if (installed.load(std::memory_order_acquire) != nullptr) {
        throw Error("the log output is already installed");
    }
    const std::optional<Level> most_verbose = filter.most_verbose();
    auto* output = new Output(std::move(filter), style);
    installed.store(output, std::memory_order_release);
    // A filter with no levelled directive, empty or all off, keeps nothing_passes, so every event
    // stops at the rank check.
    most_verbose_rank.store(most_verbose ? static_cast<int>(*most_verbose) : nothing_passes,
                            std::memory_order_relaxed);
}

void uninstall() {
    const std::lock_guard lock(install_mutex);
    most_verbose_rank.store(nothing_passes, std::memory_order_relaxed);
    delete installed.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace quillet_client::log
