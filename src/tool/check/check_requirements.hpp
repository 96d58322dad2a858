#pragma once
// The requirements text of a program (`wymagania`) as the requirements tester reads it:
// systems ";" processor ";" memory. Reports, in the tester's own reading, where that reading
// differs from what an editor would expect: a number it cannot read (so the requirement is
// not checked), a reading that depends on the user's locale, a value no computer meets, a
// model number taken for a clock.

#include <string>
#include <string_view>

#include "tool/check/check_findings.hpp"

namespace cdmenu::tool {

void check_requirements(Findings& findings, const std::string& file, Place place,
                        std::string_view wymagania);

}  // namespace cdmenu::tool
