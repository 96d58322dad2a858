// The expansion engine of the template holder.

#include "pages/template_expansion.hpp"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "pages/template_scan.hpp"

namespace cdmenu::pages {
namespace {

constexpr char kMarker = TemplateHolder::kMacroChar;
static_assert(kMarker == '%', "the template scan reads \"%\" as the marker");

// An expansion past any of these is taken to be endless; no page of a disc comes near them.
constexpr std::size_t kMaxPageSize = std::size_t{1} << 26;
constexpr std::size_t kMaxReplacements = std::size_t{1} << 24;
constexpr std::size_t kMaxReplacementsInValue = 100;

bool is_quote(char c) {
  return is_template_quote(c);
}
bool is_delimiter(char c) {
  return is_name_delimiter(c);
}

// Counted one quote character at a time, which the compiler turns into wide comparisons; the
// plain expansion counts the quotes before every reference it replaces.
std::size_t count_quotes(std::string_view text) {
  static_assert(is_template_quote('\'') && is_template_quote('"'));
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\'') +
                                  std::count(text.begin(), text.end(), '"'));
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

struct ExpansionIndex {
  ExpansionIndex(const std::string& text, const std::vector<Macro>& macros)
      : names(macros), references(macros.size()) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, kMarker, static_cast<std::size_t>(end - p))));
         ++p) {
      ++markers;
      const auto offset = static_cast<std::size_t>(p - begin);
      walk_names(names, TextCursor{text, offset},
                 [&](std::size_t position) { references[position].push_back(offset); });
    }
  }

  NameTrie names;
  // For every position, where the marker and the name stand in the text, ascending: the
  // scan's references and every other spelling of them (in quotes, inside longer names).
  std::vector<std::vector<std::size_t>> references;
  std::size_t markers = 0;  // in the text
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

// Prefix counts of the quotes of a text, with updates, O(log n) each.
class QuoteCounts {
 public:
  explicit QuoteCounts(std::string_view text) : tree_(text.size() + 1, 0) {
    for (std::size_t i = 1; i < tree_.size(); ++i) {
      tree_[i] += is_quote(text[i - 1]) ? 1 : 0;
      const std::size_t parent = i + (i & (~i + 1));
      if (parent < tree_.size()) tree_[parent] += tree_[i];
    }
  }
  void add(std::size_t i, std::int64_t delta) {
    for (++i; i < tree_.size(); i += i & (~i + 1)) tree_[i] += static_cast<std::int32_t>(delta);
  }
  // The count before `end`.
  std::size_t before(std::size_t end) const {
    std::int64_t sum = 0;
    for (; end > 0; end -= end & (~end + 1)) sum += tree_[end];
    return static_cast<std::size_t>(sum);
  }

 private:
  std::vector<std::int32_t> tree_;
};

// A set of indices below a fixed size, whose next and previous members are found with a few
// word operations: one bit per index, and above every 64 bits one bit saying whether any is set.
class IndexSet {
 public:
  explicit IndexSet(std::size_t size) {
    std::size_t bits = std::max<std::size_t>(size, 1);
    do {
      bits = (bits + 63) / 64;
      levels_.emplace_back(bits, 0);
    } while (bits > 1);
  }

  void insert(std::size_t i) {
    for (auto& level : levels_) {
      std::uint64_t& word = level[i / 64];
      const bool was_empty = word == 0;
      word |= std::uint64_t{1} << (i % 64);
      if (!was_empty) return;
      i /= 64;
    }
  }

  void erase(std::size_t i) {
    for (auto& level : levels_) {
      std::uint64_t& word = level[i / 64];
      word &= ~(std::uint64_t{1} << (i % 64));
      if (word != 0) return;
      i /= 64;
    }
  }

  // The smallest member at or after i.
  std::optional<std::size_t> first_from(std::size_t i) const {
    std::size_t level = 0;
    for (;; ++level) {
      if (level == levels_.size() || i / 64 >= levels_[level].size()) return std::nullopt;
      const std::uint64_t word = levels_[level][i / 64] & (~std::uint64_t{0} << (i % 64));
      if (word != 0) {
        i = i / 64 * 64 + static_cast<std::size_t>(std::countr_zero(word));
        break;
      }
      i = i / 64 + 1;
    }
    while (level-- > 0) i = i * 64 + static_cast<std::size_t>(std::countr_zero(levels_[level][i]));
    return i;
  }

  // The largest member before i.
  std::optional<std::size_t> last_before(std::size_t i) const {
    if (i == 0) return std::nullopt;
    --i;
    std::size_t level = 0;
    for (;; ++level) {
      if (level == levels_.size()) return std::nullopt;
      const std::uint64_t word = levels_[level][i / 64] & (~std::uint64_t{0} >> (63 - i % 64));
      if (word != 0) {
        i = i / 64 * 64 + 63 - static_cast<std::size_t>(std::countl_zero(word));
        break;
      }
      if (i / 64 == 0) return std::nullopt;
      i = i / 64 - 1;
    }
    while (level-- > 0) {
      i = i * 64 + 63 - static_cast<std::size_t>(std::countl_zero(levels_[level][i]));
    }
    return i;
  }

 private:
  std::vector<std::vector<std::uint64_t>> levels_;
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

// The values inserted before one template character, which is gone.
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

// The gaps that hold values: found by template index directly, and in page order through the
// set of those that are filled. Gaps live in a deque so that a reference to one stays valid.
class Gaps {
 public:
  explicit Gaps(std::size_t size) : slots_(size + 1, 0), filled_(size + 1) {}

  Gap* find(std::size_t index) { return slots_[index] == 0 ? nullptr : &store_[slots_[index] - 1]; }
  const Gap* find(std::size_t index) const {
    return slots_[index] == 0 ? nullptr : &store_[slots_[index] - 1];
  }
  Gap& at(std::size_t index) { return store_[slots_[index] - 1]; }
  const Gap& at(std::size_t index) const { return store_[slots_[index] - 1]; }

  Gap& find_or_add(std::size_t index) {
    if (slots_[index] == 0) {
      if (free_.empty()) {
        store_.emplace_back();
        free_.push_back(static_cast<std::uint32_t>(store_.size()));
      }
      slots_[index] = free_.back();
      free_.pop_back();
    }
    return at(index);
  }

  // Called once a changed gap's content is final.
  void settle(std::size_t index) {
    if (!at(index).content.empty()) {
      filled_.insert(index);
      return;
    }
    filled_.erase(index);
    at(index) = Gap{};
    free_.push_back(slots_[index]);
    slots_[index] = 0;
  }

  std::optional<std::size_t> first_filled_from(std::size_t index) const {
    return filled_.first_from(index);
  }
  std::optional<std::size_t> last_filled_before(std::size_t index) const {
    return filled_.last_before(index);
  }

 private:
  std::vector<std::uint32_t> slots_;  // per template index: 1 + the gap's place in store_
  std::deque<Gap> store_;
  std::vector<std::uint32_t> free_;
  IndexSet filled_;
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
  Expansion(const std::string& text, const ExpansionIndex& index, const std::vector<Macro>& macros)
      : text_(text),
        index_(index),
        macros_(macros),
        removed_(text.size(), 0),
        survivors_(text.size()),
        survivors_backwards_(text.size()),
        quotes_(text),
        gaps_(text.size()),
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
    std::size_t quotes = quotes_.before(place.index);
    if (place.in_gap) quotes += gaps_.at(place.index).quotes_before(place.offset);
    return quotes;
  }

  // How one replacement changed a gap: `removed` characters went from `offset` on, and
  // `inserted` characters came in their place.
  struct GapEdit {
    std::size_t index;
    std::size_t offset;
    std::size_t removed = 0;
    std::size_t inserted = 0;
  };

  // Puts the value in the place of `length` characters from `place` on; returns where the
  // value begins.
  Place replace(Place place, std::size_t length, const std::string& value) {
    std::vector<GapEdit>& edits = gap_edits_;
    edits.clear();
    const auto edit_of = [&](std::size_t index, std::size_t offset) -> GapEdit& {
      const auto edit = std::find_if(edits.begin(), edits.end(),
                                     [&](const GapEdit& e) { return e.index == index; });
      if (edit != edits.end()) return *edit;
      return edits.emplace_back(GapEdit{index, offset});
    };

    Place at = place;
    for (std::size_t left = length; left > 0;) {
      if (at.in_gap) {
        Gap& gap = gaps_.at(at.index);
        const std::size_t taken = std::min(left, gap.content.size() - at.offset);
        const auto removed = std::string_view(gap.content).substr(at.offset, taken);
        quotes_.add(at.index, -static_cast<std::int64_t>(count_quotes(removed)));
        gap.erase(at.offset, taken);
        edit_of(at.index, at.offset).removed += taken;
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
    gaps_.find_or_add(boundary.index).insert(boundary.offset, value);
    edit_of(boundary.index, boundary.offset).inserted = value.size();
    quotes_.add(boundary.index, static_cast<std::int64_t>(count_quotes(value)));
    page_size_ += value.size();

    for (const GapEdit& edit : edits) move_entries(edit);
    // Empty gaps go before any name is walked: a walk must never step into one.
    for (const GapEdit& edit : edits) gaps_.settle(edit.index);
    if (!value.empty()) enter_markers(boundary.index, boundary.offset, value.size());
    look_up_markers_before(boundary);
    return boundary;
  }

  void remove_character(std::size_t index) {
    removed_[index] = 1;
    survivors_.remove(index);
    survivors_backwards_.remove(text_.size() - 1 - index);
    if (is_quote(text_[index])) quotes_.add(index, -1);
    --page_size_;
  }

  // The entries of a gap's markers follow the markers: those removed go, those after the
  // change move by its length. What the markers spell does not change.
  void move_entries(const GapEdit& edit) {
    auto& entered = gaps_.at(edit.index).entered;
    const auto changed =
        std::stable_partition(entered.begin(), entered.end(),
                              [&](const auto& entry) { return entry.second < edit.offset; });
    // All old places go before any new one comes, as a new place may be another's old one.
    for (auto entry = changed; entry != entered.end(); ++entry) {
      found_[entry->first].erase(Place{edit.index, true, entry->second});
    }
    auto kept = changed;
    for (auto entry = changed; entry != entered.end(); ++entry) {
      if (entry->second < edit.offset + edit.removed) continue;
      entry->second = entry->second - edit.removed + edit.inserted;
      found_[entry->first].insert(Place{edit.index, true, entry->second});
      *kept++ = *entry;
    }
    entered.erase(kept, entered.end());
  }

  // A marker before the replaced place whose name can reach into it spells other names now.
  void look_up_markers_before(Place boundary) {
    std::optional<Place> at = before(boundary.index, boundary.offset);
    for (std::size_t distance = 1; at && distance <= index_.names.longest_name();
         ++distance, at = previous(*at)) {
      if (char_at(*at) != kMarker) continue;
      if (at->in_gap) forget_marker(*at);
      enter(*at);
    }
  }

  void enter_markers(std::size_t index, std::size_t offset, std::size_t length) {
    const std::string_view content = gaps_.at(index).content;
    for (std::size_t at = content.find(kMarker, offset); at < offset + length;
         at = content.find(kMarker, at + 1)) {
      enter(Place{index, true, at});
    }
  }

  // Enters a marker in found_ under every name it spells.
  void enter(Place marker) {
    Gap* const gap = marker.in_gap ? &gaps_.at(marker.index) : nullptr;
    walk_names(index_.names, PlaceCursor{this, marker}, [&](std::size_t position) {
      if (position > current_) return;  // expanded already
      found_[position].insert(marker);
      if (gap) gap->entered.emplace_back(position, marker.offset);
    });
  }

  void forget_marker(Place marker) {
    auto& entered = gaps_.at(marker.index).entered;
    std::erase_if(entered, [&](const auto& entry) {
      if (entry.second != marker.offset) return false;
      found_[entry.first].erase(marker);
      return true;
    });
  }

  bool exists(Place place) const {
    if (!place.in_gap) return !removed_[place.index];
    const Gap* const gap = gaps_.find(place.index);
    return gap != nullptr && place.offset < gap->content.size();
  }

  char char_at(Place place) const {
    return place.in_gap ? gaps_.at(place.index).content[place.offset] : text_[place.index];
  }

  std::optional<Place> next(Place place) const {
    if (place.in_gap) {
      if (place.offset + 1 < gaps_.at(place.index).content.size()) {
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
    // A template character still present has an empty gap before it.
    if (place.index > 0 && !removed_[place.index - 1]) return Place{place.index - 1};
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
    const auto gap = gaps_.first_filled_from(index);
    if (gap && *gap <= survivor) return Place{*gap, true, 0};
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
    const auto gap = gaps_.last_filled_before(index);
    if (gap && (!survivor || *gap > *survivor)) {
      return Place{*gap, true, gaps_.at(*gap).content.size() - 1};
    }
    if (survivor) return Place{*survivor};
    return std::nullopt;
  }

  std::string page() const {
    std::string page;
    page.reserve(page_size_);
    for (std::size_t index = 0; index < text_.size(); ++index) {
      if (const Gap* const gap = gaps_.find(index)) page += gap->content;
      if (!removed_[index]) page += text_[index];
    }
    return page;
  }

  const std::string& text_;
  const ExpansionIndex& index_;
  const std::vector<Macro>& macros_;
  std::vector<char> removed_;
  mutable Survivors survivors_;
  mutable Survivors survivors_backwards_;  // indexed from the end of the text
  QuoteCounts quotes_;  // at each index, the quotes of the gap and of the character still there
  Gaps gaps_;
  std::vector<GapEdit> gap_edits_;  // of the replacement under way
  // Places outside the template's known references that spelled a macro's reference when
  // last looked at, by macro position.
  std::unordered_map<std::size_t, std::set<Place>> found_;
  std::size_t current_ = 0;
  std::size_t page_size_;
  std::size_t replacements_ = 0;
};

}  // namespace

std::shared_ptr<const ExpansionIndex> index_references(const std::string& text,
                                                       const std::vector<Macro>& macros) {
  return std::make_shared<const ExpansionIndex>(text, macros);
}

namespace {

// A search fills a template of a few references once per hit, thousands of times: the engine
// above costs more to set up than such a page costs to expand the plain way.
constexpr std::size_t kPlainMarkers = 16;
constexpr std::size_t kPlainTextSize = 16 * 1024;

// When no value holds a marker, every marker of the page is one of the template's, and each
// replacement removes one: there are at most as many replacements as the template has
// markers, none can go on for ever, and each may read the whole page.
bool expands_plainly(const std::string& text, const ExpansionIndex& index,
                     const std::vector<Macro>& macros) {
  if (index.markers > kPlainMarkers || text.size() > kPlainTextSize) return false;
  return std::none_of(macros.begin(), macros.end(), [](const Macro& macro) {
    return macro.value && macro.value->find(kMarker) != std::string::npos;
  });
}

// The expansion as defined: for each macro with a value, from the last position to the first,
// the first spelling of its reference in the page is replaced while it ends with a delimiter
// and stands after an even number of quotes.
std::string expand_plainly(const std::string& text, const std::vector<Macro>& macros) {
  std::string page;
  std::size_t values_size = 0;
  for (const Macro& macro : macros) values_size += macro.value ? macro.value->size() : 0;
  page.reserve(text.size() + values_size);
  page = text;
  std::string reference;
  for (std::size_t position = macros.size(); position-- > 0;) {
    const Macro& macro = macros[position];
    if (!macro.value) continue;
    reference.assign(1, kMarker);
    reference += macro.name;
    for (;;) {
      const std::size_t at = page.find(reference);
      if (at == std::string::npos) break;
      const std::size_t after = at + reference.size();
      if (after < page.size() && !is_delimiter(page[after])) break;
      if (count_quotes(std::string_view(page).substr(0, at)) % 2 != 0) break;
      page.replace(at, reference.size(), *macro.value);
    }
  }
  return page;
}

}  // namespace

std::string expand_references(const std::string& text, const ExpansionIndex& index,
                              const std::vector<Macro>& macros) {
  if (expands_plainly(text, index, macros)) return expand_plainly(text, macros);
  return Expansion(text, index, macros).run();
}

}  // namespace cdmenu::pages
