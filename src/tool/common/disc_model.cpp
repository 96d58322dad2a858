/*
 * Answers the catalogue loader's questions about sizes: the row unit is fixed at construction from
 * the list font's height, name widths are measured on request.
 */
#include "tool/common/disc_model.hpp"

#include "gfx/fonts.hpp"
#include "nav/program_list.hpp"

namespace cdmenu::tool {

DiscModel::DiscModel(const platform::DiscFs& disc)
    : disc_(disc), row_unit_(nav::row_unit_of(gfx::text_height(nav::list_font()))) {}

int DiscModel::name_width(std::string_view name) {
  return gfx::text_width(nav::list_font(), name);
}

int DiscModel::list_panel_width() const {
  return nav::kListWidth;
}

}  // namespace cdmenu::tool
