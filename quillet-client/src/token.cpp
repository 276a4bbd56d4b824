/*
 * Refuses a token that contains a C0 or C1 control character or DEL, checking it as UTF-8
 * characters so that bytes inside multi-byte characters are not misread as controls.
 */
#include "quillet_client/token.hpp"

#include "quillet_client/error.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client {

namespace {

bool is_control(int code_point) {
    return (code_point >= 0 && code_point < 0x20) || (code_point >= 0x7F && code_point < 0xA0);
}

}  // namespace

void check_token(const SecretString& token) {
    const std::string_view text = token.expose();
    for (std::size_t at = 0; at < text.size();) {
        const text::Character character = text::character_at(text, at);
        if (is_control(character.code_point)) {
            throw Error("the token contains a control character (such as a line break); it cannot be sent");
        }
        at += character.bytes.size();
    }
}

}  // namespace quillet_client
