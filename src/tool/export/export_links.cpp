/*
 * Turns the links and pictures of one HTML page into addresses that work in the exported site.
 * Rewrite scans the tags once, decides the fate of each link attribute by asking the SiteMap, and
 * collects replacements as positions in the untouched input. They are applied together at the end
 * of run(), so that earlier edits do not shift later positions. The questions are not mere
 * lookups: an answer may make the site queue another page or record a copy.
 */
#include "tool/export/export_links.hpp"

#include <vector>

#include "pages/page_paths.hpp"
#include "text/cp1250.hpp"
#include "tool/common/export_html.hpp"

namespace cdmenu::tool {
namespace {

using pages::LinkCommand;

// Keeps letters, digits, "-", ".", "_", "~" and "/", and writes other bytes as "%" and two hex
// digits: a space becomes "%20" and "ą" (bytes C4 85) becomes "%C4%85". A "%" is encoded too, so
// text that is already encoded must not be passed in.
std::string percent_encode(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : utf8) {
    // A plain char may be signed, and a negative value shifted right would index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// The parts are views into the path, so its text must outlive them. An empty path gives one empty
// part, and a trailing "/" gives an empty last part.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    parts.push_back(path.substr(at, end - at));
    // After the last part this goes past the size and ends the loop; the <= above is what keeps an
    // empty last part.
    at = end + 1;
  }
  return parts;
}

// The requirements a test link carries, shown where the button was: the installer size and
// the first ";" are left out, the fields stand one a line.
std::string requirements_text(std::string_view argument) {
  // An argument "120;Windows 98;32 MB" shows "Windows 98<br>32 MB". Without a ";" there are no
  // requirements and the font element stays empty.
  const std::size_t first = argument.find(';');
  const std::string_view requirements =
      first == std::string_view::npos ? std::string_view() : argument.substr(first + 1);
  std::string text = "<font size=\"-2\" color=\"#ffffff\">";
  for (const char c : requirements) {
    text += c == ';' ? std::string("<br>") : escape_html(std::string_view(&c, 1));
  }
  return text + "</font>";
}

// Serves one page and one run. It keeps a view of the page and references to the spot and the
// site, so all three must outlive it.
class Rewrite {
 public:
  Rewrite(std::string_view html, const PageSpot& spot, SiteMap& site)
      : html_(html), spot_(spot), site_(site), tags_(scan_tags(html)) {}

  std::string run() {
    for (std::size_t i = 0; i < tags_.size(); ++i) {
      if (tags_[i].closing) continue;
      for (const HtmlAttribute& attribute : tags_[i].attributes) {
        if (!attribute.has_value || !is_link_attribute(tags_[i].name, attribute.name)) continue;
        // What the reader clicks and what the page shows are treated apart: a clicked link may
        // become a page, a copy or plain text, a picture only a copy.
        if (pages::is_clicked_link(tags_[i].name, attribute.name)) {
          rewrite_href(i, attribute);
        } else {
          rewrite_picture(i, attribute);
        }
      }
    }
    return edits_.apply(html_);
  }

 private:
  // Replaces the whole attribute, name and quotes included. The path comes percent-encoded from
  // relative_href, so a quote in a file name cannot end the value early. The anchor is
  // Windows-1250 and is converted to UTF-8 before it is encoded.
  void set(const HtmlAttribute& attribute, const std::string& export_path,
           std::string_view anchor = {}) {
    std::string href = relative_href(spot_.export_path, export_path);
    if (!anchor.empty()) href += "#" + percent_encode(text::to_utf8(anchor));
    edits_.replace(attribute.begin, attribute.end, attribute.name + "=\"" + href + "\"");
  }

  // An address the menu hands to the browser without a scheme gets one, or the browser would
  // take it for a page next to this one.
  void open_in_browser(const HtmlAttribute& attribute) {
    if (attribute.value.find(':') != std::string::npos) return;
    edits_.replace(attribute.begin, attribute.end,
                   attribute.name + "=\"http://" + escape_html(attribute.value) + "\"");
  }

  // The end tag that closes the link starting at tag i (links do not nest).
  const HtmlTag* closing_of(std::size_t i) const {
    if (tags_[i].name != "a") return nullptr;  // <area> has no end tag
    for (std::size_t k = i + 1; k < tags_.size(); ++k) {
      // The next "a" tag decides. If it opens another link, this one was never closed, and taking
      // a later end tag would damage the other link.
      if (tags_[k].name == "a") return tags_[k].closing ? &tags_[k] : nullptr;
    }
    return nullptr;
  }

  // Removes only the start and end tags, so the text or picture between them stays on the page. An
  // empty reason drops the link without a note, as is done for site: links.
  void drop_link(std::size_t i, const std::string& why) {
    edits_.replace(tags_[i].begin, tags_[i].end, "");
    if (const HtmlTag* close = closing_of(i)) edits_.replace(close->begin, close->end, "");
    if (!why.empty()) site_.note(spot_.export_path + ": " + why);
  }

  // Unlike drop_link, this replaces the content too, from the start tag to the end tag. Without an
  // end tag only the start tag is replaced.
  void replace_link(std::size_t i, std::string text) {
    const HtmlTag* close = closing_of(i);
    edits_.replace(tags_[i].begin, close ? close->end : tags_[i].end, std::move(text));
  }

  void rewrite_href(std::size_t i, const HtmlAttribute& attribute) {
    const std::string& href = attribute.value;
    // An anchor within the same page works unchanged in the exported page.
    if (href.empty() || href.front() == '#') return;
    if (pages::is_web_address(href)) return open_in_browser(attribute);
    // Tested before classify_link, since the prefix belongs to the export and is no command of the
    // menu.
    if (href.starts_with(kSiteLinkPrefix)) {
      const auto page = site_.site_page(std::string_view(href).substr(kSiteLinkPrefix.size()));
      return page ? set(attribute, *page) : drop_link(i, {});
    }
    const pages::Link link = pages::classify_link(href);
    switch (link.command) {
      case LinkCommand::SysInfo:
        return replace_link(i, requirements_text(link.argument));
      case LinkCommand::Folder: {
        const std::string folder = pages::folder_part(link.argument);
        const auto page = site_.folder_page(folder);
        return page ? set(attribute, *page)
                    : drop_link(i, "folderu " + text::to_utf8(folder) + " nie ma na płycie");
      }
      case LinkCommand::Package:
      case LinkCommand::Installer:
      case LinkCommand::Other:
        return rewrite_file_link(i, attribute);
      default: {
        const auto page = site_.command_page(link);
        return page ? set(attribute, *page)
                    : drop_link(
                          i, "odnośnik " + text::to_utf8(href) + " nie prowadzi do żadnej strony");
      }
    }
  }

  void rewrite_file_link(std::size_t i, const HtmlAttribute& attribute) {
    const std::string& href = attribute.value;
    // A command that is known to none of the cases above must not be looked up as a file name on
    // the disc.
    if (href.starts_with("x:")) {
      return drop_link(i, "nieznane polecenie " + text::to_utf8(href));
    }
    const pages::FollowKindResult follow = pages::follows(href);
    if (follow.kind == pages::PageFollow::HtmlFile) {
      // The target is resolved against the base of the page that holds the link, then cut to a
      // disc path; the anchor travels separately and is added back by set().
      const std::string path =
          site_.disc_path_of(pages::resolve_page_path(follow.target, site_.cd_root(), spot_.base));
      const auto page = site_.disc_page(path);
      return page ? set(attribute, *page, follow.anchor)
                  : drop_link(i, "strony " + text::to_utf8(path) + " nie ma na płycie");
    }
    // Pictures are resolved by the page view's rules; installers and documents are opened
    // from the disc root.
    const std::string path = follow.kind == pages::PageFollow::Picture
                                 ? site_.disc_path_of(pages::resolve_page_path(
                                       follow.target, site_.cd_root(), spot_.base))
                                 : site_.disc_path_of(pages::normalise_page_ref(href));
    const auto copy = site_.file(path);
    if (copy) return set(attribute, *copy);
    drop_link(i, "pliku " + text::to_utf8(path) + " nie ma na płycie");
  }

  void rewrite_picture(std::size_t i, const HtmlAttribute& attribute) {
    const std::string& src = attribute.value;
    // Web addresses and embedded data do not depend on the disc and stay as they are.
    if (src.empty() || pages::is_web_address(src) || src.starts_with("data:")) return;
    const std::string path =
        site_.disc_path_of(pages::resolve_page_path(src, site_.cd_root(), spot_.base));
    if (const auto copy = site_.file(path)) return set(attribute, *copy);
    site_.note(spot_.export_path + ": obrazka " + text::to_utf8(path) + " nie ma na płycie");
    // An img without its picture has nothing to show, so the whole tag goes. Other tags lose only
    // the attribute, which keeps the element and its content.
    if (tags_[i].name == "img") {
      edits_.replace(tags_[i].begin, tags_[i].end, "");
    } else {
      edits_.replace(attribute.begin, attribute.end, "");
    }
  }

  std::string_view html_;
  const PageSpot& spot_;
  SiteMap& site_;
  // Their begin and end count in html_, as do the edits made from them.
  std::vector<HtmlTag> tags_;
  TextEdits edits_;
};

}  // namespace

std::string rewrite_links(std::string_view html, const PageSpot& spot, SiteMap& site) {
  return Rewrite(html, spot, site).run();
}

// From "programy/a/opis.html" to "programy/b/x.gif" one folder is shared, so one "../" leaves "a"
// and the result is "../b/x.gif".
std::string relative_href(std::string_view from_page, std::string_view to) {
  const std::vector<std::string_view> from = split_path(from_page);
  const std::vector<std::string_view> target = split_path(to);
  // The folders of the page (its last part is its file name).
  std::size_t common = 0;
  // The last part of either path is never counted as shared, so a link from a page to itself still
  // names its file instead of being empty.
  while (common + 1 < from.size() && common + 1 < target.size() && from[common] == target[common]) {
    ++common;
  }
  std::string href;
  for (std::size_t k = common; k + 1 < from.size(); ++k) href += "../";
  for (std::size_t k = common; k < target.size(); ++k) {
    href += std::string(target[k]);
    if (k + 1 < target.size()) href += "/";
  }
  // Encoding comes last and once; the "../" steps pass through it unchanged.
  return percent_encode(href);
}

}  // namespace cdmenu::tool
