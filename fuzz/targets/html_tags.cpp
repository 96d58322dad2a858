// The tag walker of the disc's HTML, which the page view, check and export share: every tag
// and attribute it gives lies inside the page, in order, and a value's written form holds it.
#include "pages/html_tags.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.hpp"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page = cdmenu::fuzz::as_text(data, size);
  std::size_t after_last = 0;
  for (const cdmenu::pages::HtmlTag& tag : cdmenu::pages::scan_tags(page)) {
    require(after_last <= tag.begin && tag.begin < tag.end && tag.end <= page.size());
    require(page[tag.begin] == '<');
    std::size_t after_attribute = tag.begin;
    for (const cdmenu::pages::HtmlAttribute& a : tag.attributes) {
      require(after_attribute <= a.begin && a.begin < a.end && a.end <= tag.end);
      if (a.has_value) {
        require(a.begin < a.written_begin && a.written_begin <= a.value_begin);
        require(a.value_begin <= a.value_end && a.value_end <= a.end);
        require(a.value.size() <= a.value_end - a.value_begin);
      }
      after_attribute = a.end;
    }
    after_last = tag.end;
  }
  return 0;
}
