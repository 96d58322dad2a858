#pragma once
// The requirements text of a program (`wymagania`) as the requirements tester reads it:
// systems ";" processor ";" memory. Finds what makes the tester stop with an error, and what
// it reads otherwise than an editor would.

#include <string>
#include <string_view>

#include "tool/check/check_findings.hpp"

namespace cdmenu::tool {

void check_requirements(Findings& findings, const std::string& file, Place place,
                        std::string_view wymagania);

}  // namespace cdmenu::tool
