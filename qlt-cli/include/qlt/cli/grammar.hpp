#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The command tree as data. The parser, the help and the shell completions are all derived
// from one tree, so they cannot drift apart. Nothing here depends on the parsing library.
namespace qlt::cli {

enum class Action { set, append, set_true, count };
enum class ValueType { text, path, boolean, u8, u32, i64, size, choice };
enum class Occurs { one, one_or_more, zero_or_more };

struct PossibleValue {
    std::string name;
    std::string help;
};

struct Arg {
    std::string id;           // field name of the record it fills
    std::string long_name;    // without "--"; empty for a positional
    char short_letter = 0;    // 0 when none
    std::string value_name;   // defaults to the id in upper case
    std::string help;
    Action action = Action::set;
    ValueType type = ValueType::text;
    Occurs occurs = Occurs::one;
    bool positional = false;
    bool required = false;
    bool global = false;
    bool hidden = false;
    std::optional<std::string> default_text;
    std::optional<std::string> env;
    std::vector<std::string> conflicts;
    std::vector<PossibleValue> possible_values;  // for ValueType::choice
    std::optional<std::int64_t> min;             // inclusive range checks on integers
    std::optional<std::int64_t> max;

    // Builders for the common shapes; the chained setters below refine them.
    static Arg flag(std::string id, std::string help);
    static Arg count(std::string id, char short_letter, std::string help);
    static Arg option(std::string id, std::string help);
    static Arg positional_arg(std::string id, std::string help = {});

    Arg&& with_short(char letter) &&;
    Arg&& with_long(std::string name) &&;
    Arg&& with_value_name(std::string name) &&;
    Arg&& of_type(ValueType value_type) &&;
    Arg&& in_range(std::int64_t lo, std::int64_t hi) &&;
    Arg&& with_default(std::string text) &&;
    Arg&& with_env(std::string variable) &&;
    Arg&& conflicts_with(std::vector<std::string> ids) &&;
    Arg&& choices(std::vector<PossibleValue> values) &&;
    Arg&& repeatable() &&;                 // append: one value per occurrence
    Arg&& occurring(Occurs how) &&;        // positional: one, one or more, zero or more
    Arg&& as_required() &&;
    Arg&& as_global() &&;
    Arg&& as_hidden() &&;
};

// Whether the argument is given a value, as an option or a positional is; a flag or a count is not.
[[nodiscard]] bool takes_value(const Arg& arg);

struct Command {
    std::string name;
    std::string about;
    std::vector<std::string> aliases;   // visible aliases
    bool hidden = false;
    bool subcommand_required = false;
    // With no argument at all, print this command's help on stderr and end with status 2.
    bool help_when_empty = false;
    std::vector<Arg> args;
    std::vector<Command> subcommands;
    std::optional<std::string> version;  // root only: the text after the name in `--version`
    // Set on a sub-command listed by its name only: builds it whole, when a line reaches it.
    Command (*build)() = nullptr;

    Command(std::string_view name, std::string about);
    [[nodiscard]] static Command listed(std::string_view name, Command (*build)());
    Command&& with_args(std::vector<Arg> list) &&;
    Command&& with_subcommands(std::vector<Command> list, bool required = true) &&;
    Command&& with_aliases(std::vector<std::string> list) &&;
    Command&& as_hidden() &&;
    Command&& with_version(std::string text) &&;

    [[nodiscard]] const Command* find_subcommand(const std::string& name_or_alias) const;
};

// How a command line ended without a parse result (help, version or a usage error):
// what goes to standard output and standard error, and the exit status.
struct ParseExit {
    int status = 0;
    std::string out;
    std::string err;
};

// A failure of the typed reading step; reported like a usage error.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one level of the command line produced: values by argument id and the selected
// sub-command with its own level. Flags hold "true", counts their count in decimal.
class Matches {
public:
    std::map<std::string, std::vector<std::string>> values;
    std::optional<std::pair<std::string, std::shared_ptr<Matches>>> subcommand;

    [[nodiscard]] bool contains(const std::string& id) const;
    // Optional single value; none when absent.
    [[nodiscard]] std::optional<std::string> optional_text(const std::string& id) const;
    // Required single value; throws ReadError naming the id when absent.
    [[nodiscard]] std::string text(const std::string& id) const;
    [[nodiscard]] std::vector<std::string> list(const std::string& id) const;
    [[nodiscard]] bool flag(const std::string& id) const;
    [[nodiscard]] std::uint8_t count(const std::string& id) const;
    [[nodiscard]] std::optional<std::uint32_t> optional_u32(const std::string& id) const;
    [[nodiscard]] std::uint32_t u32(const std::string& id) const;
    [[nodiscard]] std::optional<std::int64_t> optional_i64(const std::string& id) const;
    [[nodiscard]] std::int64_t i64(const std::string& id) const;
    [[nodiscard]] std::optional<std::uint8_t> optional_u8(const std::string& id) const;
    [[nodiscard]] std::uint8_t u8(const std::string& id) const;
    [[nodiscard]] std::size_t size(const std::string& id) const;
    [[nodiscard]] std::optional<std::size_t> optional_size(const std::string& id) const;

    // The selected sub-command; throws ReadError "a subcommand is required but one was not
    // provided" when there is none.
    [[nodiscard]] std::pair<std::string, const Matches*> required_subcommand() const;
    // "the subcommand '{}' wasn't recognized"
    [[noreturn]] static void unknown_subcommand(const std::string& name);
};

}  // namespace qlt::cli
