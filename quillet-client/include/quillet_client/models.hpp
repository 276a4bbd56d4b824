#pragma once

// Every tracker record of quillet_client::models.

#include "quillet_client/models/agile.hpp"
#include "quillet_client/models/article.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/models/issue_detail.hpp"
#include "quillet_client/models/project.hpp"
#include "quillet_client/models/timeline.hpp"
#include "quillet_client/models/work.hpp"
