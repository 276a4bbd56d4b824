#pragma once

// One visitor from several lambdas, for an exhaustive std::visit: an alternative without an
// arm does not compile.
namespace qlt::commands {

template <class... Arms>
struct Overloaded : Arms... {
    using Arms::operator()...;
};
template <class... Arms>
Overloaded(Arms...) -> Overloaded<Arms...>;

}  // namespace qlt::commands
