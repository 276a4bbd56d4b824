#include "quillet_client/error.hpp"

namespace quillet_client {

namespace {
void collect(const std::exception& error, std::vector<std::string>& chain) {
    chain.emplace_back(error.what());
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& cause) {
        collect(cause, chain);
    } catch (...) {
        chain.emplace_back("unknown error");
    }
}
}  // namespace

std::vector<std::string> error_chain(const std::exception& error) {
    std::vector<std::string> chain;
    collect(error, chain);
    return chain;
}

}  // namespace quillet_client
