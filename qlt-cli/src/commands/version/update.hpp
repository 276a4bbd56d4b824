#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/toolkit/context.hpp"

namespace qlt::commands::version::update {

// `--url` unless it is blank, else the built-in address; throws when neither exists.
[[nodiscard]] std::string base_address(const std::optional<std::string>& url);

// Creates and removes a probe file in `directory`; permission refusals get a hint.
void check_writable(const std::filesystem::path& directory, const Clock& now);

// Runs `executable --version` for at most `limit`; its trimmed output, or an error saying how
// it ended.
[[nodiscard]] std::string verify_installed_binary(const std::filesystem::path& executable,
                                                  std::chrono::seconds limit);

// Stages `bytes` as "<executable minus extension>.new" with the executable's permissions, swaps
// it in by rename and smoke-tests it. The previous file is kept under a hidden name of this run
// until the smoke test passes and is put back when it fails. Gives the new binary's version
// output, as it printed it.
[[nodiscard]] std::string install(const std::filesystem::path& executable, std::string_view bytes,
                                  std::chrono::seconds smoke_limit, const Clock& now);

}  // namespace qlt::commands::version::update
