#include "tool/common/disc_model.hpp"

#include "gfx/fonts.hpp"

namespace cdmenu::tool {
namespace {

const gfx::Font& list_font() {
  static const gfx::Font font{"Arial", 9, gfx::FontStyle::Regular};
  return font;
}

}  // namespace

DiscModel::DiscModel(const platform::DiscFs& disc)
    : disc_(disc), row_unit_(gfx::text_height(list_font()) + 4) {}

int DiscModel::name_width(std::string_view name) {
  return gfx::text_width(list_font(), name);
}

}  // namespace cdmenu::tool
