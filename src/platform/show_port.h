// The program's show behind the window logic's ShowPort.
#pragma once

#include <memory>

#include "display/scr_form.h"
#include "display/show.h"

namespace norvello {

std::unique_ptr<ShowPort> MakeShowPort(const ShowSettings& settings);

}  // namespace norvello
