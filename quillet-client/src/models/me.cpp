/*
 * Gives the current user's record its field list and instantiates its codec in the same file, so
 * the specialization is seen before the instantiation needs it; only login is required.
 */
#include "quillet_client/models/me.hpp"

#include "json_record/record.hpp"

namespace quillet_client::json_record {

template <>
struct RecordTraits<models::Me> {
    using R = models::Me;
    static constexpr std::string_view name = "Me";
    static constexpr auto fields = std::tuple{
        required("login", &R::login),
        optional("fullName", &R::fullName),
    };
};

}  // namespace quillet_client::json_record

namespace quillet_client {

template struct Codec<models::Me>;

}  // namespace quillet_client
