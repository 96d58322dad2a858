#include "pages/template_holder.hpp"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/disc_fs.hpp"
#include "text/cp1250.hpp"
#include "text/lines.hpp"

namespace cdmenu::pages {
namespace {

constexpr char kMarker = TemplateHolder::kMacroChar;
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kFirstMacro = "tabelka";
// The characters that end a macro name outside quotes.
constexpr std::string_view kDelimiters = " ,;).\r\n";

// An expansion past any of these is taken to be endless; no page of a disc comes near them.
constexpr std::size_t kMaxPageSize = std::size_t{1} << 26;
constexpr std::size_t kMaxReplacements = std::size_t{1} << 24;
constexpr std::size_t kMaxReplacementsInValue = 1000;

bool is_quote(char c) {
  return c == '\'' || c == '"';
}
bool is_delimiter(char c) {
  return kDelimiters.find(c) != std::string_view::npos;
}

std::size_t count_quotes(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), is_quote));
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + kLineBreak.size();
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += kLineBreak;
  }
  return text;
}

// A name written in quotes loses one apostrophe at each end, then one double quote at each
// end, each only where present, so that a name may hold blanks.
std::string strip_quotes(std::string_view name) {
  for (const char quote : {'\'', '"'}) {
    if (!name.empty() && name.front() == quote) name.remove_prefix(1);
    if (!name.empty() && name.back() == quote) name.remove_suffix(1);
  }
  return std::string(name);
}

struct ScannedName {
  std::string name;
  std::string key;  // the name in capitals, for comparing with case ignored
};

// The macro names of a text in the order of their first reference, each name once with case
// ignored. One quote state runs through the whole text, names included: a marker inside
// quotes is plain text, and delimiters inside quotes do not end a name.
std::vector<ScannedName> scan_macro_names(std::string_view text) {
  std::vector<ScannedName> names;
  std::unordered_set<std::string> seen;
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_quote(c)) quoted = !quoted;
    if (c != kMarker || quoted) {
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == kMarker) {
      i += 2;
      continue;
    }
    std::size_t end = i + 1;
    for (; end < text.size(); ++end) {
      const char d = text[end];
      if (is_quote(d)) {
        quoted = !quoted;
      } else if (!quoted && is_delimiter(d)) {
        break;
      }
    }
    const std::string_view written = text.substr(i + 1, end - i - 1);
    std::string name = !written.empty() && is_quote(written.front()) ? strip_quotes(written)
                                                                     : std::string(written);
    std::string key = text::upper(name);
    if (seen.insert(key).second) names.push_back({std::move(name), std::move(key)});
    i = end;
  }
  return names;
}

// The macro names, sorted by their bytes, walked as a trie: a node is the range of names
// that share its prefix, so a child is found by binary search and nothing else is stored.
class NameTrie {
 public:
  struct Node {
    std::size_t first;
    std::size_t last;
    std::size_t depth;
  };

  explicit NameTrie(const std::vector<Macro>& macros) {
    std::vector<std::size_t> order(macros.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return macros[a].name < macros[b].name; });
    for (const std::size_t position : order) {
      names_.push_back(macros[position].name);
      positions_.push_back(position);
      longest_ = std::max(longest_, macros[position].name.size());
    }
  }

  Node root() const { return {0, names_.size(), 0}; }
  std::size_t longest_name() const { return longest_; }

  // The position of the macro whose whole name is the node's prefix. Names are unique, and
  // such a name sorts before every longer name with the same prefix.
  std::optional<std::size_t> macro_at(Node node) const {
    if (node.first < node.last && names_[node.first].size() == node.depth) {
      return positions_[node.first];
    }
    return std::nullopt;
  }

  bool has_children(Node node) const { return children_begin(node) < node.last; }

  std::optional<Node> child(Node node, char c) const {
    const auto byte = static_cast<unsigned char>(c);
    const auto at = [&](const std::string& name) {
      return static_cast<unsigned char>(name[node.depth]);
    };
    const auto begin = names_.begin() + static_cast<std::ptrdiff_t>(children_begin(node));
    const auto end = names_.begin() + static_cast<std::ptrdiff_t>(node.last);
    const auto low = std::partition_point(begin, end, [&](const auto& n) { return at(n) < byte; });
    const auto high = std::partition_point(low, end, [&](const auto& n) { return at(n) == byte; });
    if (low == high) return std::nullopt;
    return Node{static_cast<std::size_t>(low - names_.begin()),
                static_cast<std::size_t>(high - names_.begin()), node.depth + 1};
  }

 private:
  std::size_t children_begin(Node node) const { return node.first + (macro_at(node) ? 1 : 0); }

  std::vector<std::string> names_;
  std::vector<std::size_t> positions_;
  std::size_t longest_ = 0;
};

// Reports every macro whose marker and name the text spells from the cursor's marker on.
// Cursor: next() moves one character on and is false at the end; current() is the character.
template <class Cursor, class OnMacro>
void walk_names(const NameTrie& trie, Cursor cursor, OnMacro on_macro) {
  NameTrie::Node node = trie.root();
  for (;;) {
    if (const auto position = trie.macro_at(node)) on_macro(*position);
    if (!trie.has_children(node) || !cursor.next()) return;
    const auto child = trie.child(node, cursor.current());
    if (!child) return;
    node = *child;
  }
}

struct TextCursor {
  std::string_view text;
  std::size_t at;

  bool next() {
    if (at + 1 >= text.size()) return false;
    ++at;
    return true;
  }
  char current() const { return text[at]; }
};

}  // namespace

struct TemplateHolder::Index {
  Index(const std::string& text, const std::vector<Macro>& macros)
      : names(macros), references(macros.size()) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, kMarker, static_cast<std::size_t>(end - p))));
         ++p) {
      const auto offset = static_cast<std::size_t>(p - begin);
      walk_names(names, TextCursor{text, offset},
                 [&](std::size_t position) { references[position].push_back(offset); });
    }
  }

  NameTrie names;
  // For every position, where the marker and the name stand in the text, ascending: the
  // scan's references and every other spelling of them (in quotes, inside longer names).
  std::vector<std::vector<std::size_t>> references;
};

namespace {

// A character of the page being expanded. Either a character of the template text
// (`index`), or the character `offset` of the gap before template character `index`: a gap
// holds the values inserted where template characters were replaced, so it only ever has
// content when its template character is gone. Ordering places orders the page.
struct Place {
  std::size_t index = 0;
  bool in_gap = false;
  std::size_t offset = 0;

  friend auto operator<=>(const Place& a, const Place& b) {
    return std::tuple(a.index, !a.in_gap, a.offset) <=> std::tuple(b.index, !b.in_gap, b.offset);
  }
  friend bool operator==(const Place&, const Place&) = default;
};

// Prefix sums with updates, O(log n) each.
class Fenwick {
 public:
  explicit Fenwick(const std::vector<std::int32_t>& values) : tree_(values.size() + 1, 0) {
    for (std::size_t i = 1; i < tree_.size(); ++i) {
      tree_[i] += values[i - 1];
      const std::size_t parent = i + (i & (~i + 1));
      if (parent < tree_.size()) tree_[parent] += tree_[i];
    }
  }
  void add(std::size_t i, std::int64_t delta) {
    for (++i; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
  }
  // The sum of the values before `end`.
  std::int64_t prefix(std::size_t end) const {
    std::int64_t sum = 0;
    for (; end > 0; end -= end & (~end + 1)) sum += tree_[end];
    return sum;
  }

 private:
  std::vector<std::int64_t> tree_;
};

// The first index at or after a given one that has not been removed (`size` when none).
class Survivors {
 public:
  explicit Survivors(std::size_t size) : next_(size + 1) {
    for (std::size_t i = 0; i < next_.size(); ++i) next_[i] = static_cast<std::uint32_t>(i);
  }
  void remove(std::size_t i) { next_[i] = static_cast<std::uint32_t>(i + 1); }
  std::size_t first_from(std::size_t i) {
    while (next_[i] != i) {
      next_[i] = next_[next_[i]];
      i = next_[i];
    }
    return i;
  }

 private:
  std::vector<std::uint32_t> next_;
};

// One expansion: the page as the template text with some characters removed and the gaps
// before them filled with values. Every reference of a macro is then found without reading
// the page from its start: references spelled by the template text are known in advance and
// stay valid while none of their characters is removed, and the other ones (inside values, or
// across a place where something was replaced) can only start at a marker inside a value or
// at a marker just before a replaced place, whose names are looked up again after each
// replacement.
class Expansion {
 public:
  Expansion(const std::string& text, const TemplateHolder::Index& index,
            const std::vector<Macro>& macros)
      : text_(text),
        index_(index),
        macros_(macros),
        removed_(text.size(), 0),
        survivors_(text.size()),
        survivors_backwards_(text.size()),
        quotes_(quote_marks(text)),
        page_size_(text.size()) {}

  std::string run() {
    for (std::size_t position = macros_.size(); position-- > 0;) {
      const Macro& macro = macros_[position];
      if (!macro.value || replaces_itself(macro)) continue;
      current_ = position;
      expand_macro(position, macro.name, *macro.value);
    }
    return page();
  }

 private:
  struct Gap {
    std::string content;
    // The places in this gap entered in found_, as (macro position, offset).
    std::vector<std::pair<std::size_t, std::size_t>> entered;
    // The quotes before offset counted_to, kept so that counting the quotes before a place
    // costs its distance from the place asked about last, not the length of a long value.
    std::size_t counted_to = 0;
    std::size_t quotes_counted = 0;

    std::size_t quotes_before(std::size_t offset) {
      const std::string_view text = content;
      if (offset >= counted_to) {
        quotes_counted += count_quotes(text.substr(counted_to, offset - counted_to));
      } else if (offset < counted_to - offset) {
        quotes_counted = count_quotes(text.substr(0, offset));
      } else {
        quotes_counted -= count_quotes(text.substr(offset, counted_to - offset));
      }
      counted_to = offset;
      return quotes_counted;
    }

    void erase(std::size_t offset, std::size_t length) {
      if (offset + length <= counted_to) {
        quotes_counted -= count_quotes(std::string_view(content).substr(offset, length));
        counted_to -= length;
      } else if (offset < counted_to) {
        counted_to = 0;
        quotes_counted = 0;
      }
      content.erase(offset, length);
    }

    void insert(std::size_t offset, std::string_view value) {
      if (offset < counted_to) {
        counted_to += value.size();
        quotes_counted += count_quotes(value);
      }
      content.insert(offset, value);
    }
  };

  struct PlaceCursor {
    const Expansion* expansion;
    Place at;

    bool next() {
      const auto following = expansion->next(at);
      if (!following) return false;
      at = *following;
      return true;
    }
    char current() const { return expansion->char_at(at); }
  };

  static std::vector<std::int32_t> quote_marks(const std::string& text) {
    std::vector<std::int32_t> marks(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) marks[i] = is_quote(text[i]) ? 1 : 0;
    return marks;
  }

  // Replacing a reference by itself leaves the page as it is, however often it is done.
  static bool replaces_itself(const Macro& macro) {
    const std::string& value = *macro.value;
    return value.size() == macro.name.size() + 1 && value.front() == kMarker &&
           value.compare(1, std::string::npos, macro.name) == 0;
  }

  void expand_macro(std::size_t position, const std::string& name, const std::string& value) {
    const std::size_t length = name.size() + 1;
    std::size_t next_reference = 0;
    std::optional<std::pair<Place, Place>> last_value;  // its first and last character
    std::size_t replacements_in_value = 0;
    for (;;) {
      const auto place = first_reference(position, name, next_reference);
      if (!place || !ends_with_delimiter(*place, length) || quotes_before(*place) % 2 != 0) {
        return;
      }
      // A value that spells the reference it replaces (or part of it) brings it back for
      // ever; a finite expansion touches the value it has just inserted only a few times.
      if (last_value && overlaps(*place, length, *last_value) &&
          ++replacements_in_value > kMaxReplacementsInValue) {
        throw EndlessExpansionError(name);
      }
      const Place inserted = replace(*place, length, value);
      if (++replacements_ > kMaxReplacements || page_size_ > kMaxPageSize) {
        throw EndlessExpansionError(name);
      }
      last_value.reset();
      if (!value.empty()) {
        last_value.emplace(inserted,
                           Place{inserted.index, true, inserted.offset + value.size() - 1});
      }
    }
  }

  bool overlaps(Place place, std::size_t length, const std::pair<Place, Place>& range) const {
    std::optional<Place> last = place;
    for (std::size_t i = 1; i < length; ++i) last = next(*last);
    return place <= range.second && *last >= range.first;
  }

  // The first place where the page spells the marker and the name.
  std::optional<Place> first_reference(std::size_t position, const std::string& name,
                                       std::size_t& next_reference) {
    const auto& references = index_.references[position];
    while (next_reference < references.size() &&
           !is_intact(references[next_reference], name.size() + 1)) {
      ++next_reference;  // a removed character never comes back
    }
    std::optional<Place> first;
    if (next_reference < references.size()) first = Place{references[next_reference]};
    const auto found = found_.find(position);
    if (found == found_.end()) return first;
    auto& places = found->second;
    for (auto p = places.begin(); p != places.end() && (!first || *p < *first);) {
      if (spells_reference(*p, name)) return *p;
      p = places.erase(p);  // changed since; it is looked up again if it changes back
    }
    return first;
  }

  bool is_intact(std::size_t index, std::size_t length) const {
    return std::memchr(removed_.data() + index, 1, length) == nullptr;
  }

  bool spells_reference(Place place, const std::string& name) const {
    if (!exists(place) || char_at(place) != kMarker) return false;
    std::optional<Place> at = place;
    for (const char c : name) {
      at = next(*at);
      if (!at || char_at(*at) != c) return false;
    }
    return true;
  }

  bool ends_with_delimiter(Place place, std::size_t length) const {
    std::optional<Place> at = place;
    for (std::size_t i = 0; i < length; ++i) at = next(*at);
    return !at || is_delimiter(char_at(*at));
  }

  std::size_t quotes_before(Place place) {
    // A template character still present has an empty gap before it.
    auto quotes = static_cast<std::size_t>(quotes_.prefix(place.index));
    if (place.in_gap) quotes += gap_at(place.index).quotes_before(place.offset);
    return quotes;
  }

  // Puts the value in the place of `length` characters from `place` on; returns where the
  // value begins.
  Place replace(Place place, std::size_t length, const std::string& value) {
    std::vector<std::size_t> changed_gaps;
    const auto change_gap = [&](std::size_t gap) -> Gap& {
      if (std::find(changed_gaps.begin(), changed_gaps.end(), gap) == changed_gaps.end()) {
        forget_entries(gap);
        changed_gaps.push_back(gap);
      }
      return gaps_[gap];
    };

    Place at = place;
    for (std::size_t left = length; left > 0;) {
      if (at.in_gap) {
        Gap& gap = change_gap(at.index);
        const std::size_t taken = std::min(left, gap.content.size() - at.offset);
        const auto removed = std::string_view(gap.content).substr(at.offset, taken);
        quotes_.add(at.index, -static_cast<std::int64_t>(count_quotes(removed)));
        gap.erase(at.offset, taken);
        page_size_ -= taken;
        left -= taken;
      } else {
        remove_character(at.index);
        --left;
      }
      if (left > 0) at = *first_from(at.index + 1);
    }

    // A removed template character leaves its gap, which was empty, for the value.
    const Place boundary{place.index, true, place.in_gap ? place.offset : 0};
    Gap& target = change_gap(boundary.index);
    target.insert(boundary.offset, value);
    quotes_.add(boundary.index, static_cast<std::int64_t>(count_quotes(value)));
    page_size_ += value.size();

    // Empty gaps go first: walking the names of a marker must never step into one.
    for (const std::size_t gap : changed_gaps) {
      if (gaps_[gap].content.empty()) gaps_.erase(gap);
    }
    for (const std::size_t gap : changed_gaps) {
      if (gaps_.count(gap) != 0) enter_gap(gap);
    }
    look_up_markers_before(boundary, changed_gaps);
    return boundary;
  }

  void remove_character(std::size_t index) {
    removed_[index] = 1;
    survivors_.remove(index);
    survivors_backwards_.remove(text_.size() - 1 - index);
    if (is_quote(text_[index])) quotes_.add(index, -1);
    --page_size_;
  }

  // A marker before the replaced place whose name can reach into it spells other names now.
  void look_up_markers_before(Place boundary, const std::vector<std::size_t>& changed_gaps) {
    std::optional<Place> at = before(boundary.index, boundary.offset);
    for (std::size_t distance = 1; at && distance <= index_.names.longest_name();
         ++distance, at = previous(*at)) {
      if (char_at(*at) != kMarker) continue;
      if (!at->in_gap) {
        enter(*at, nullptr);
      } else if (std::find(changed_gaps.begin(), changed_gaps.end(), at->index) ==
                 changed_gaps.end()) {
        enter(*at, &gap_at(at->index));
      }
    }
  }

  // Enters every marker of a gap in found_ under the names it spells.
  void enter_gap(std::size_t index) {
    Gap& gap = gap_at(index);
    for (std::size_t offset = gap.content.find(kMarker); offset != std::string::npos;
         offset = gap.content.find(kMarker, offset + 1)) {
      enter(Place{index, true, offset}, &gap);
    }
  }

  void enter(Place marker, Gap* gap) {
    walk_names(index_.names, PlaceCursor{this, marker}, [&](std::size_t position) {
      if (position > current_) return;  // expanded already
      found_[position].insert(marker);
      if (gap) gap->entered.emplace_back(position, marker.offset);
    });
  }

  // The gap's places move when its content changes, so its entries go and are made anew.
  void forget_entries(std::size_t index) {
    const auto gap = gaps_.find(index);
    if (gap == gaps_.end()) return;
    for (const auto& [position, offset] : gap->second.entered) {
      const auto found = found_.find(position);
      if (found != found_.end()) found->second.erase(Place{index, true, offset});
    }
    gap->second.entered.clear();
  }

  bool exists(Place place) const {
    if (!place.in_gap) return !removed_[place.index];
    const auto gap = gaps_.find(place.index);
    return gap != gaps_.end() && place.offset < gap->second.content.size();
  }

  char char_at(Place place) const {
    return place.in_gap ? gap_at(place.index).content[place.offset] : text_[place.index];
  }

  const Gap& gap_at(std::size_t index) const { return gaps_.find(index)->second; }
  Gap& gap_at(std::size_t index) { return gaps_.find(index)->second; }

  std::optional<Place> next(Place place) const {
    if (place.in_gap) {
      if (place.offset + 1 < gap_at(place.index).content.size()) {
        return Place{place.index, true, place.offset + 1};
      }
      return first_from(place.index + 1);
    }
    const std::size_t index = place.index + 1;
    if (index < text_.size() && !removed_[index]) return Place{index};
    return first_from(index);
  }

  std::optional<Place> previous(Place place) const {
    if (place.in_gap) return before(place.index, place.offset);
    return last_before(place.index);
  }

  // The place before the given offset of a gap.
  std::optional<Place> before(std::size_t index, std::size_t offset) const {
    if (offset > 0) return Place{index, true, offset - 1};
    return last_before(index);
  }

  // The first place at template index `index` or after it.
  std::optional<Place> first_from(std::size_t index) const {
    const std::size_t survivor = survivors_.first_from(index);
    const auto gap = gaps_.lower_bound(index);
    if (gap != gaps_.end() && gap->first <= survivor) return Place{gap->first, true, 0};
    if (survivor < text_.size()) return Place{survivor};
    return std::nullopt;
  }

  // The last place before template index `index`.
  std::optional<Place> last_before(std::size_t index) const {
    std::optional<std::size_t> survivor;
    if (index > 0) {
      const std::size_t size = text_.size();
      const std::size_t mirrored = survivors_backwards_.first_from(size - index);
      if (mirrored < size) survivor = size - 1 - mirrored;
    }
    const auto gap = gaps_.lower_bound(index);
    if (gap != gaps_.begin()) {
      const auto last = std::prev(gap);
      if (!survivor || last->first > *survivor) {
        return Place{last->first, true, last->second.content.size() - 1};
      }
    }
    if (survivor) return Place{*survivor};
    return std::nullopt;
  }

  std::string page() const {
    std::string page;
    page.reserve(page_size_);
    auto gap = gaps_.begin();
    for (std::size_t index = 0; index < text_.size(); ++index) {
      if (gap != gaps_.end() && gap->first == index) {
        page += gap->second.content;
        ++gap;
      }
      if (!removed_[index]) page += text_[index];
    }
    return page;
  }

  const std::string& text_;
  const TemplateHolder::Index& index_;
  const std::vector<Macro>& macros_;
  std::vector<char> removed_;
  mutable Survivors survivors_;
  mutable Survivors survivors_backwards_;  // indexed from the end of the text
  Fenwick quotes_;  // at each index, the quotes of the gap and of the character still there
  std::map<std::size_t, Gap> gaps_;  // only gaps with content, between replacements
  // Places outside the template's known references that spelled a macro's reference when
  // last looked at, by macro position.
  std::unordered_map<std::size_t, std::set<Place>> found_;
  std::size_t current_ = 0;
  std::size_t page_size_;
  std::size_t replacements_ = 0;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const Macro& macro) {
  out << '%' << macro.name << '=';
  if (macro.value) return out << '"' << *macro.value << '"';
  return out << "(unset)";
}

EndlessExpansionError::EndlessExpansionError(const std::string& macro_name)
    : Error(
          "Szablon rozwija si\xEA bez ko\xF1"
          "ca: %" +
          macro_name),
      macro_name_(macro_name) {}

TemplateHolder::TemplateHolder() : macros_{Macro{std::string(kFirstMacro), std::nullopt}} {
  rebuild_index();
}

void TemplateHolder::load_text(std::string_view bytes) {
  set_text(text::split_lines(bytes.substr(0, bytes.find('\0'))));
}

void TemplateHolder::load_file(const platform::DiscFs& disc, std::string_view program_path) {
  load_text(disc.read_file(program_path));
}

void TemplateHolder::clear_text() {
  set_text({});
}

void TemplateHolder::clear_macros() {
  macros_.clear();
  rebuild_index();
}

const std::string& TemplateHolder::macro_name(std::size_t position) const {
  if (position >= macros_.size()) throw ListIndexError(static_cast<std::int64_t>(position));
  return macros_[position].name;
}

const std::optional<std::string>& TemplateHolder::macro_value(std::size_t position) const {
  if (position >= macros_.size()) throw ListIndexError(static_cast<std::int64_t>(position));
  return macros_[position].value;
}

void TemplateHolder::set_value(std::size_t position, std::string value) {
  if (position >= macros_.size()) throw ListIndexError(static_cast<std::int64_t>(position));
  macros_[position].value = std::move(value);
}

std::string TemplateHolder::expand() const {
  const bool any_value = std::any_of(macros_.begin(), macros_.end(),
                                     [](const Macro& macro) { return macro.value.has_value(); });
  if (!any_value) return text_;
  return Expansion(text_, *index_, macros_).run();
}

void TemplateHolder::set_text(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  text_ = join_lines(lines_);
  rebuild_macros();
}

// A macro named as one of the list before (case ignored) takes over that macro's value and
// the name as it was written there.
void TemplateHolder::rebuild_macros() {
  std::unordered_map<std::string, const Macro*> previous;
  for (const Macro& macro : macros_) previous.emplace(text::upper(macro.name), &macro);
  std::vector<Macro> rebuilt;
  for (auto& scanned : scan_macro_names(text_)) {
    const auto same = previous.find(scanned.key);
    if (same != previous.end()) {
      rebuilt.push_back(*same->second);
    } else {
      rebuilt.push_back(Macro{std::move(scanned.name), std::nullopt});
    }
  }
  macros_ = std::move(rebuilt);
  rebuild_index();
}

void TemplateHolder::rebuild_index() {
  index_ = std::make_shared<const Index>(text_, macros_);
}

}  // namespace cdmenu::pages
