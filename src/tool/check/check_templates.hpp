#pragma once
// Checks of the six page templates: that each holds a macro for every position its page
// fills, in a sensible order, and that no reference is hidden by a quote, swallowed into a
// longer name, or glued to a following tag.

#include <array>
#include <span>
#include <string_view>

#include "tool/check/check_context.hpp"

namespace cdmenu::tool {

// What a page puts into one position of its template, and the names editors give it.
struct PositionUse {
  std::string_view receives;              // UTF-8, for messages
  std::array<std::string_view, 3> names;  // usual macro names; empty entries unused
};

struct TemplateUse {
  std::string_view file;  // disc path
  std::string_view page;  // UTF-8: which page fills it
  std::span<const PositionUse> positions;
};

// The six templates and what their pages fill, in this order: start, element, archelement,
// szukaj, archiwum, test.
std::span<const TemplateUse> template_uses();

void check_template(CheckContext& context, const TemplateUse& use);

}  // namespace cdmenu::tool
