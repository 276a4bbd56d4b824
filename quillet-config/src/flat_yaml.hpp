#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

// The two small YAML formats of the configuration library (instance files and the default
// pointer) are single mappings of text values. This reads them; writers quote each value
// with quillet_client::yaml::quote_scalar.
namespace quillet_config::flat_yaml {

// Reads one YAML document that is a mapping and returns the values of the wanted keys that
// it holds. An empty document is an empty mapping; other keys are skipped whatever their
// values. Fails on: no document, more than one, a document that is not a mapping (the
// message names `expected`, e.g. "struct Config"), a wanted key given twice, a wanted key
// whose value is not a scalar, and the YAML reader's own errors. A null value reads as the
// empty text; every other scalar reads as its text.
[[nodiscard]] std::map<std::string, std::string> read_mapping(std::string_view text,
                                                              std::string_view expected,
                                                              const std::set<std::string>& wanted);

}  // namespace quillet_config::flat_yaml
