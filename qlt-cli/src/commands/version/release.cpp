/*
 * Supplies the release side of `qlt version`: the platform's asset name, download and sidecar
 * addresses, the https rule, the request limits and the freshness check. fetch_remote_freshness
 * sends a HEAD for the asset and hands its Last-Modified header and this build's date to
 * compare_build_dates. That function parses the header as an RFC 2822 date and the build date as
 * RFC 3339, both with the small Cursor reader, into Instants counted from 1970 in UTC. Neither
 * parser throws: any mismatch gives nullopt, which makes the freshness unknown instead of failing
 * the command.
 */
#include "commands/version/release.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

#include "qlt/build_info.hpp"
#include "qlt/cli/banner.hpp"
#include "quillet_client/date.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/url.hpp"

namespace qlt::commands::version {

namespace http = quillet_client::http;
using quillet_client::Error;

namespace {

// Connect and stall limits of 10 and 30 seconds are applied to every release request through
// release_request.
constexpr std::chrono::milliseconds connect_limit{10'000};
constexpr std::chrono::milliseconds stall_limit{30'000};

#if defined(__linux__) && defined(__x86_64__)
// Only Linux on x86_64 has a published asset; elsewhere the name is empty and release_asset_name
// throws.
constexpr std::string_view platform_asset = "qlt-linux-x86_64";
#else
constexpr std::string_view platform_asset;
#endif

// Seconds since 1970 and the nanoseconds beyond them.
struct Instant {
    std::int64_t seconds = 0;
    std::int64_t nanos = 0;
    // The defaulted comparison orders by seconds first, then by nanoseconds.
    auto operator<=>(const Instant&) const = default;
};

// A forward-only reader over a date text.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    [[nodiscard]] bool done() const { return at_ == text_.size(); }
    [[nodiscard]] std::size_t position() const { return at_; }
    // At the end peek returns '\0', which matches no digit, letter or sign, so the loops below
    // stop without a bounds check.
    [[nodiscard]] char peek() const { return done() ? '\0' : text_[at_]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    void skip_blanks() {
        while (peek() == ' ' || peek() == '\t') ++at_;
    }
    // Between `min` and `max` decimal digits.
    std::optional<int> number(std::size_t min, std::size_t max) {
        // Reads greedily up to max digits: "2024" with (2, 4) gives 2024. Digits are consumed even
        // when fewer than min were found, and the cursor does not go back.
        std::size_t length = 0;
        int value = 0;
        while (length < max && peek() >= '0' && peek() <= '9') {
            value = value * 10 + (text_[at_++] - '0');
            ++length;
        }
        return length >= min ? std::optional<int>(value) : std::nullopt;
    }
    std::string letters() {
        std::string word;
        while ((peek() >= 'a' && peek() <= 'z') || (peek() >= 'A' && peek() <= 'Z')) {
            // Setting bit 0x20 lower-cases an ASCII letter, so "Jan" becomes "jan" and names match
            // lower-case tables.
            word += static_cast<char>(text_[at_++] | 0x20);
        }
        return word;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::optional<std::chrono::sys_days> calendar_day(int year, int month, int day) {
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // ok() rejects impossible dates such as 31 February or month 13.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

std::optional<Instant> instant_of(std::chrono::sys_days day, int hour, int minute, int second, int offset_minutes) {
    // A second of 60 is allowed for a leap second. The offset is subtracted to reach UTC: 12:00 at
    // +0200 (offset 120) gives 43200 − 7200 = 36000 seconds into the day.
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const std::int64_t days = day.time_since_epoch().count();
    return Instant{days * 86'400 + hour * 3'600 + minute * 60 + second - offset_minutes * 60, 0};
}

std::optional<int> month_number(const std::string& name) {
    static constexpr std::array<std::string_view, 12> names{"jan", "feb", "mar", "apr", "may", "jun",
                                                            "jul", "aug", "sep", "oct", "nov", "dec"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Returns 1 for "jan" up to 12 for "dec"; the text must already be lower case.
        if (name == names[i]) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

// Minutes east of UTC for a numeric or named zone.
std::optional<int> zone_offset(Cursor& in) {
    // A numeric zone needs exactly four digits: "+0530" is 530, so 5 × 60 + 30 = 330 minutes;
    // "-0800" is −480; "+0575" is refused because 75 > 59.
    if (in.peek() == '+' || in.peek() == '-') {
        const int sign = in.take('-') ? -1 : (in.take('+'), 1);
        const auto hhmm = in.number(4, 4);
        if (!hhmm || *hhmm % 100 > 59) return std::nullopt;
        return sign * (*hhmm / 100 * 60 + *hhmm % 100);
    }
    const std::string name = in.letters();
    // UT and GMT are both UTC; the eight American names below are whole hours.
    if (name == "ut" || name == "gmt") return 0;
    static constexpr std::array<std::pair<std::string_view, int>, 8> american{
        {{"est", -5}, {"edt", -4}, {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6}, {"pst", -8}, {"pdt", -7}}};
    for (const auto& [zone, hours] : american) {
        if (name == zone) return hours * 60;
    }
    // Military letters (all but J) were defined with the wrong sign; they mean an unknown zone.
    if (name.size() == 1 && name != "j") return 0;
    // Any other name is refused, including an empty one when the zone is missing.
    return std::nullopt;
}

std::optional<int> weekday_number(const std::string& name) {
    // Sunday is 0, the same numbering as std::chrono::weekday::c_encoding.
    static constexpr std::array<std::string_view, 7> names{"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == names[i]) return static_cast<int>(i);
    }
    return std::nullopt;
}

// [weekday ","] day month year hour ":" minute [":" second] zone, obsolete forms included.
std::optional<Instant> parse_rfc2822(std::string_view text) {
    Cursor in(text);
    in.skip_blanks();
    std::optional<int> weekday;
    // Text that does not start with a digit must be a known weekday followed by a comma.
    if (in.peek() < '0' || in.peek() > '9') {
        weekday = weekday_number(in.letters());
        in.skip_blanks();
        if (!weekday || !in.take(',')) return std::nullopt;
        in.skip_blanks();
    }
    const auto day = in.number(1, 2);
    in.skip_blanks();
    const auto month = month_number(in.letters());
    in.skip_blanks();
    // Years are read as two to four digits, and the count of digits read decides the century
    // below.
    const std::size_t year_start = in.position();
    auto year = in.number(2, 4);
    const std::size_t year_digits = in.position() - year_start;
    if (!day || !month || !year) return std::nullopt;
    // Two-digit years below 50 are taken as 20xx and the rest as 19xx: "49" gives 2049 and "99"
    // gives 1999. A three-digit year is added to 1900, so "124" gives 2024.
    if (year_digits == 2) *year += *year < 50 ? 2000 : 1900;
    if (year_digits == 3) *year += 1900;
    in.skip_blanks();
    const auto hour = in.number(2, 2);
    const auto minute = in.take(':') ? in.number(2, 2) : std::nullopt;
    // Seconds are optional and count as 0 when absent; a missing minute makes the whole date fail.
    const auto second = in.take(':') ? in.number(2, 2) : std::optional<int>(0);
    in.skip_blanks();
    const auto offset = zone_offset(in);
    in.skip_blanks();
    // Requiring done() means trailing text after the zone also rejects the date.
    if (!hour || !minute || !second || !offset || !in.done()) return std::nullopt;
    const auto date = calendar_day(*year, *month, *day);
    // A weekday must agree with the date: "Mon, 02 Jan 2024 …" is refused because that day was a
    // Tuesday.
    if (!date || (weekday && std::chrono::weekday(*date).c_encoding() != static_cast<unsigned>(*weekday))) {
        return std::nullopt;
    }
    return instant_of(*date, *hour, *minute, *second, *offset);
}

// date "T" time [fraction] ("Z" | offset).
std::optional<Instant> parse_rfc3339(std::string_view text) {
    // The date part is the first ten characters, "YYYY-MM-DD".
    constexpr std::size_t date_length = std::string_view("YYYY-MM-DD").size();
    // The date's result is only checked at the end, so the rest of the text is still parsed.
    const auto date = quillet_client::date::read_ymd(text.substr(0, date_length)).date;
    // min keeps the substring in range when the text is shorter than ten characters.
    Cursor in(text.substr(std::min(text.size(), date_length)));
    // T, lower-case t and a space are all accepted between date and time.
    if (!(in.take('T') || in.take('t') || in.take(' '))) return std::nullopt;
    const auto hour = in.number(2, 2);
    const auto minute = in.take(':') ? in.number(2, 2) : std::nullopt;
    // Unlike the RFC 2822 parser, seconds are required here.
    const auto second = in.take(':') ? in.number(2, 2) : std::nullopt;
    std::int64_t nanos = 0;
    // Fractions are scaled to nanoseconds: ".5" gives 500000000, and digits past the ninth are
    // read but dropped.
    if (in.take('.')) {
        int digits = 0;
        for (; in.peek() >= '0' && in.peek() <= '9'; ++digits) {
            const int digit = in.peek() - '0';
            in.take(in.peek());
            if (digits < 9) nanos = nanos * 10 + digit;
        }
        if (digits == 0) return std::nullopt;
        for (int i = digits; i < 9; ++i) nanos *= 10;
    }
    int offset = 0;
    if (!(in.take('Z') || in.take('z'))) {
        // sign is 0 when neither "+" nor "-" follows, and such a zone is refused below; "+05:30"
        // gives 330 minutes.
        const int sign = in.take('-') ? -1 : in.take('+') ? 1 : 0;
        const auto hours = in.number(2, 2);
        const auto minutes = in.take(':') ? in.number(2, 2) : std::nullopt;
        if (sign == 0 || !hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
        offset = sign * (*hours * 60 + *minutes);
    }
    if (!date || !hour || !minute || !second || !in.done()) return std::nullopt;
    // instant_of always returns zero nanoseconds, so the fraction is set afterwards.
    auto instant = instant_of(std::chrono::sys_days(*date), *hour, *minute, *second, offset);
    if (instant) instant->nanos = nanos;
    return instant;
}

bool is_header_text(std::string_view value) {
    for (const unsigned char c : value) {
        // Only tab and visible ASCII from 0x20 to 0x7E pass, so the header value is plain
        // printable text.
        if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
    }
    return true;
}

}  // namespace

// The address comes from build_info and is empty when the build has none.
std::string_view default_update_url() { return build_info::update_url; }

std::string_view release_asset_name() {
    if (platform_asset.empty()) throw Error("no release asset is published for this platform");
    return platform_asset;
}

std::string build_download_url(std::string_view base, std::string_view asset) {
    while (base.ends_with('/')) base.remove_suffix(1);
    return fmt::format("{}/latest/{}", base, asset);
}

std::string asset_address(std::string_view base) {
    const std::string_view asset = quillet_client::with_context(
        fmt::format("no prebuilt binary published for the current platform at {}", base), release_asset_name);
    return build_download_url(base, asset);
}

void require_secure(std::string_view address) {
    quillet_client::url::ParsedUrl parsed;
    try {
        parsed = quillet_client::url::parse(address);
    } catch (const Error&) {
        return;
    }
    // Plain http is accepted only from a loopback host; anything else is refused here before a
    // request is made.
    if (!quillet_client::url::is_secure_or_loopback(parsed)) {
        throw Error(fmt::format("refusing {}: releases are fetched only over https (plain http only from a "
                                "loopback address)",
                                address));
    }
}

http::Request release_request(http::Method method, std::string url) {
    http::Request request;
    request.method = method;
    request.url = std::move(url);
    request.limits = http::ConnectAndStall{connect_limit, stall_limit};
    // secure_only is set on every release request this function builds.
    request.reach = http::Reach::secure_only;
    return request;
}

std::optional<bool> compare_build_dates(std::string_view remote, std::string_view local) {
    const auto remote_instant = parse_rfc2822(remote);
    const auto local_instant = parse_rfc3339(local);
    if (!remote_instant || !local_instant) return std::nullopt;
    // Strictly later counts as newer, so equal instants mean up to date; nullopt when either date
    // fails to parse.
    return *remote_instant > *local_instant;
}

RemoteFreshness fetch_remote_freshness(const std::string& url) {
    const http::Response response = quillet_client::with_context("HEAD " + url, [&] {
        http::Session session;
        return session.send(release_request(http::Method::head, url));
    });
    // The remote date stays empty and newer stays false unless every check below passes.
    RemoteFreshness freshness{std::nullopt, cli::build_date(), false};
    const auto value = response.header("Last-Modified");
    // A non-2xx answer, a missing header or one with control or non-ASCII bytes leaves the
    // freshness unknown.
    if (response.status < 200 || response.status > 299 || !value || !is_header_text(*value)) return freshness;
    if (const auto newer = compare_build_dates(*value, freshness.local)) {
        // The header text is stored only once it has parsed, so a printed remote date is always a
        // date that was compared.
        freshness.remote = std::string(*value);
        freshness.newer = *newer;
    }
    return freshness;
}

}  // namespace qlt::commands::version
