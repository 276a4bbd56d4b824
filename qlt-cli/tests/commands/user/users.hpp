#pragma once

// Users as the tracker sends them, shared by the user command tests.
namespace qlt::testing::users {

inline constexpr const char* fields = "?fields=id,login,fullName,email,banned";
inline constexpr const char* kes =
    R"({"$type":"User","id":"1-2","login":"k7","fullName":"Kes Trel","email":"k@x.org","banned":true})";
inline constexpr const char* anon = R"({"id":"1-3","login":"anon","fullName":"","email":"","banned":false})";

}  // namespace qlt::testing::users
