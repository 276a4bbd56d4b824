#pragma once

#include "quillet_client/secret.hpp"

namespace quillet_client {

// Throws unless the token can travel in an Authorization header: a control character (a
// CR or LF above all) would end the header and start another of the sender's choosing.
// The message never shows the token.
void check_token(const SecretString& token);

}  // namespace quillet_client
