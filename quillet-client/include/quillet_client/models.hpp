#pragma once

// Every tracker record of quillet_client::models.

#include "quillet_client/models/agile.hpp"
#include "quillet_client/models/issue.hpp"
