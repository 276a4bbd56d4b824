/*
 * Fluent builders for `Arg` and `Command`, plus the `Matches` accessors that read parsed values
 * back by id. Each builder is rvalue-qualified and returns the moved object, so declarations chain
 * on temporaries. An accessor throws `ReadError` when a required value is absent, and throws
 * `std::logic_error` through `mismatch` when the stored text contradicts the declaration (a wrong
 * count, a non-number or an out-of-range value).
 */
#include "qlt/cli/grammar.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace qlt::cli {

namespace {

// "dry_run" becomes "dry-run".
std::string long_name_of(const std::string& id) {
    std::string name = id;
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// "dry_run" becomes "DRY_RUN".
std::string value_name_of(const std::string& id) {
    std::string name = id;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

// Used for disagreements between a declaration and the code that reads it, not for mistakes in the
// user's input.
[[noreturn]] void mismatch(const std::string& id, const std::string& reason) {
    throw std::logic_error("Mismatch between definition and access of `" + id + "`. " + reason);
}

// Decimal text with an optional leading sign, as the parser admits it.
template <class Integer>
Integer parse_integer(const std::string& id, const std::string& text) {
    std::string_view digits = text;
    // `std::from_chars` rejects a leading '+', so it is dropped here. A '-' is left in place; it
    // parses for signed types and fails for unsigned ones.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    Integer value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // For example, "+42" gives 42, while "+", "12x", or "300" read as `std::uint8_t` all end in
    // `mismatch`.
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
        mismatch(id, "Could not read '" + text + "' as a number of the declared type");
    }
    return value;
}

// Turns an absent value into the user-facing `ReadError` that names the id.
template <class Value>
Value required(const std::string& id, std::optional<Value> value) {
    if (!value) throw ReadError("the following required argument was not provided: " + id);
    return std::move(*value);
}

}  // namespace

// A flag gets a long name derived from its id, no short letter and no value name.
Arg Arg::flag(std::string id, std::string help) {
    Arg arg;
    arg.long_name = long_name_of(id);
    arg.id = std::move(id);
    arg.help = std::move(help);
    arg.action = Action::set_true;
    arg.type = ValueType::boolean;
    return arg;
}

// The short letter is set as given, and a 0 leaves the counter without one.
Arg Arg::count(std::string id, char short_letter, std::string help) {
    Arg arg = flag(std::move(id), std::move(help));
    arg.short_letter = short_letter;
    arg.action = Action::count;
    arg.type = ValueType::u8;
    return arg;
}

// Action and type keep their member defaults; only names and help are set.
Arg Arg::option(std::string id, std::string help) {
    Arg arg;
    arg.long_name = long_name_of(id);
    arg.value_name = value_name_of(id);
    arg.id = std::move(id);
    arg.help = std::move(help);
    return arg;
}

// Positionals get no long name, only the value name shown in messages.
Arg Arg::positional_arg(std::string id, std::string help) {
    Arg arg;
    arg.value_name = value_name_of(id);
    arg.id = std::move(id);
    arg.help = std::move(help);
    arg.positional = true;
    return arg;
}

// Each builder can be called only on a temporary, as in `Arg::flag(...).with_short('h')`.
Arg&& Arg::with_short(char letter) && {
    short_letter = letter;
    return std::move(*this);
}
Arg&& Arg::with_long(std::string name) && {
    long_name = std::move(name);
    return std::move(*this);
}
Arg&& Arg::with_value_name(std::string name) && {
    value_name = std::move(name);
    return std::move(*this);
}
Arg&& Arg::of_type(ValueType value_type) && {
    type = value_type;
    return std::move(*this);
}
Arg&& Arg::in_range(std::int64_t lo, std::int64_t hi) && {
    min = lo;
    max = hi;
    return std::move(*this);
}
Arg&& Arg::with_default(std::string text) && {
    default_text = std::move(text);
    return std::move(*this);
}
Arg&& Arg::with_env(std::string variable) && {
    env = std::move(variable);
    return std::move(*this);
}
// Repeated calls add to the list instead of replacing it.
Arg&& Arg::conflicts_with(std::vector<std::string> ids) && {
    conflicts.insert(conflicts.end(), ids.begin(), ids.end());
    return std::move(*this);
}
// Setting choices also switches the type to `choice`.
Arg&& Arg::choices(std::vector<PossibleValue> values) && {
    type = ValueType::choice;
    possible_values = std::move(values);
    return std::move(*this);
}
Arg&& Arg::repeatable() && {
    action = Action::append;
    return std::move(*this);
}
Arg&& Arg::occurring(Occurs how) && {
    occurs = how;
    // Only `one_or_more` forces `required`. Other kinds leave whatever `as_required` set.
    if (how == Occurs::one_or_more) required = true;
    return std::move(*this);
}
Arg&& Arg::as_required() && {
    required = true;
    return std::move(*this);
}
Arg&& Arg::as_global() && {
    global = true;
    return std::move(*this);
}
Arg&& Arg::as_hidden() && {
    hidden = true;
    return std::move(*this);
}

// `set_true` and `count` read no value, so completion treats those arguments as taking none.
bool takes_value(const Arg& arg) { return arg.action == Action::set || arg.action == Action::append; }

Command::Command(std::string_view name, std::string about) : name(name), about(std::move(about)) {}

// The text stays empty until `build` runs, which happens when `expanded::resolved` is called.
Command Command::listed(std::string_view name, Command (*build)()) {
    Command command(name, {});
    command.build = build;
    return command;
}

Command&& Command::with_args(std::vector<Arg> list) && {
    args.insert(args.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    return std::move(*this);
}

Command&& Command::with_subcommands(std::vector<Command> list, bool required) && {
    subcommands.insert(subcommands.end(), std::make_move_iterator(list.begin()),
                       std::make_move_iterator(list.end()));
    // A later call appends its subcommands but overwrites both settings with its own `required`.
    subcommand_required = required;
    help_when_empty = required;
    return std::move(*this);
}

Command&& Command::with_aliases(std::vector<std::string> list) && {
    aliases.insert(aliases.end(), list.begin(), list.end());
    return std::move(*this);
}

Command&& Command::as_hidden() && {
    hidden = true;
    return std::move(*this);
}

Command&& Command::with_version(std::string text) && {
    version = std::move(text);
    return std::move(*this);
}

// Returns the first subcommand, in declaration order, whose name or any alias matches, hidden ones
// included. Returns nullptr if none matches.
const Command* Command::find_subcommand(const std::string& name_or_alias) const {
    for (const Command& sub : subcommands) {
        if (sub.name == name_or_alias ||
            std::find(sub.aliases.begin(), sub.aliases.end(), name_or_alias) != sub.aliases.end()) {
            return &sub;
        }
    }
    return nullptr;
}

bool Matches::contains(const std::string& id) const { return values.count(id) != 0; }

std::optional<std::string> Matches::optional_text(const std::string& id) const {
    const auto found = values.find(id);
    if (found == values.end()) return std::nullopt;
    // A repeated argument read as one value, for example two `--label` values read through `text`,
    // is a definition mismatch.
    if (found->second.size() != 1) mismatch(id, "Expected one value, found " + std::to_string(found->second.size()));
    return found->second.front();
}

std::string Matches::text(const std::string& id) const { return required(id, optional_text(id)); }

std::vector<std::string> Matches::list(const std::string& id) const {
    const auto found = values.find(id);
    // An absent id gives an empty list rather than an error.
    return found == values.end() ? std::vector<std::string>{} : found->second;
}

// Only the exact strings "true" and "false" are accepted; an absent flag throws `ReadError`
// through `text`.
bool Matches::flag(const std::string& id) const {
    const std::string value = text(id);
    if (value == "true") return true;
    if (value == "false") return false;
    mismatch(id, "Expected true or false, found '" + value + "'");
}

// A count is read as `std::uint8_t`, so a stored count above 255 ends in `mismatch`.
std::uint8_t Matches::count(const std::string& id) const { return u8(id); }

std::optional<std::uint32_t> Matches::optional_u32(const std::string& id) const {
    const auto value = optional_i64(id);
    if (!value) return std::nullopt;
    // The value is parsed as a 64-bit integer first so negatives can be caught. "-1" or 4294967296
    // fail, and 4294967295 passes.
    if (*value < 0 || *value > std::numeric_limits<std::uint32_t>::max()) {
        mismatch(id, "Value " + std::to_string(*value) + " does not fit an unsigned 32-bit integer");
    }
    return static_cast<std::uint32_t>(*value);
}

std::uint32_t Matches::u32(const std::string& id) const { return required(id, optional_u32(id)); }

std::optional<std::int64_t> Matches::optional_i64(const std::string& id) const {
    const auto value = optional_text(id);
    if (!value) return std::nullopt;
    return parse_integer<std::int64_t>(id, *value);
}

std::int64_t Matches::i64(const std::string& id) const { return required(id, optional_i64(id)); }

std::optional<std::uint8_t> Matches::optional_u8(const std::string& id) const {
    const auto value = optional_text(id);
    if (!value) return std::nullopt;
    return parse_integer<std::uint8_t>(id, *value);
}

std::uint8_t Matches::u8(const std::string& id) const { return required(id, optional_u8(id)); }

std::size_t Matches::size(const std::string& id) const { return required(id, optional_size(id)); }

std::optional<std::size_t> Matches::optional_size(const std::string& id) const {
    const auto value = optional_text(id);
    if (!value) return std::nullopt;
    return parse_integer<std::size_t>(id, *value);
}

std::pair<std::string, const Matches*> Matches::required_subcommand() const {
    // The returned pointer comes from `get()`, so it does not own the submatches; the caller must
    // not outlive this `Matches` with it.
    if (!subcommand) throw ReadError("a subcommand is required but one was not provided");
    return {subcommand->first, subcommand->second.get()};
}

// This function always throws, which is why callers can end a chain of name checks with it.
void Matches::unknown_subcommand(const std::string& name) {
    throw ReadError("the subcommand '" + name + "' wasn't recognized");
}

}  // namespace qlt::cli
