/*
 * Compares the page templates on the disc with tables of what each page puts at which macro
 * position, and reports references that would stay unreplaced or receive another value.
 * check_template finds and reads one file and hands its bytes to TemplateCheck, which runs the
 * menu's own scanner and holder over them. The passes of TemplateCheck share a set of offsets
 * already reported, so their order decides which explanation an editor sees. QuoteRoles helps one
 * of them to name the quote that hides a marker. Values go by position; names serve only to spot a
 * likely mix-up.
 */
#include "tool/check/check_templates.hpp"

#include <algorithm>
#include <set>

#include "pages/html_tags.hpp"
#include "pages/template_holder.hpp"
#include "pages/template_scan.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "tool/check/check_text.hpp"
#include "tool/common/check_paths.hpp"

namespace cdmenu::tool {
namespace {

// In all these tables the index of a row is the macro's position, so rows must stay in the order
// in which the page fills them. The rows here expect no names, which leaves check_order nothing to
// compare for the start page.
constexpr PositionUse kStart[] = {
    {"kolumna A: 2., 4., 6. … polecany program", {}},
    {"kolumna B: 1., 3., 5. … polecany program", {}},
};
// A name must not stand in two rows of one table: check_order reports a macro whose name belongs
// to another position without looking whether its own position lists that name too.
constexpr PositionUse kElement[] = {
    {"opis", {"opis"}},
    {"wersja", {"wersja"}},
    {"rozmiar instalatora", {"rozmiar"}},
    {"producent", {"producent"}},
    {"licencja", {"licencja", "status"}},
    {"wymagania", {"wymagania"}},
    {"adres WWW", {"www", "internet", "adres"}},
    {"kolumna przycisków", {"przyciski"}},
    {"zrzuty ekranu", {"ekrany", "zrzuty", "screenshoty"}},
};
constexpr PositionUse kArchElement[] = {
    {"nazwa", {"nazwa"}},
    {"opis", {"opis"}},
    {"wersja", {"wersja"}},
    {"producent", {"producent"}},
    {"licencja", {"licencja", "status"}},
    {"wymagania", {"wymagania"}},
    {"adres WWW", {"www", "internet", "adres"}},
};
constexpr PositionUse kSzukaj[] = {
    {"cel odnośnika", {"cel", "link", "odnosnik"}},
    {"nazwa programu", {"nazwa"}},
    {"zajawka", {"zajawka"}},
};
constexpr PositionUse kArchiwum[] = {
    {"opcje listy licencji", {"licencje", "licencja"}},
    {"opcje listy wydań", {"wydania", "wydanie"}},
};
constexpr PositionUse kTest[] = {
    {"wymagany system", {"wymagany_system"}},         {"system komputera", {"twoj_system"}},
    {"wymagany procesor", {"wymagany_procesor"}},     {"procesor komputera", {"twoj_procesor"}},
    {"wymagana pamięć", {"wymagana_pamiec"}},         {"pamięć komputera", {"twoja_pamiec"}},
    {"rozmiar instalatora", {"rozmiar_instalatora"}}, {"wolne miejsce na dyskach", {"dyski"}},
};

// The start page has to stay in row 0, which check_template uses to choose the message for a
// missing file. Each path must begin with the seven characters of "cdmenu\", because
// check_template cuts them off when it suggests a file name.
constexpr TemplateUse kUses[] = {
    {"cdmenu\\start.tmpl", "strona startowa", kStart},
    {"cdmenu\\element.tmpl", "strona programu", kElement},
    {"cdmenu\\archelement.tmpl", "strona programu z archiwum", kArchElement},
    {"cdmenu\\szukaj.tmpl", "wynik wyszukiwania", kSzukaj},
    {"cdmenu\\archiwum.tmpl", "strona archiwum", kArchiwum},
    {"cdmenu\\test.tmpl", "tester wymagań", kTest},
};

// Positions count from 0, as in the holder's list, so position 1 of the program page gives
// "pozycja 1 (wersja)". The position must be below the number of rows.
std::string position_text(const TemplateUse& use, std::size_t position) {
  return "pozycja " + std::to_string(position) + " (" +
         std::string(use.positions[position].receives) + ")";
}

// Two leading hex digits are enough, whatever follows, so "%20" and "%20tekst" in a quoted link
// pass for encoded characters and are not reported as hidden macros.
bool looks_percent_encoded(std::string_view word) {
  const auto hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  return word.size() >= 2 && hex(word[0]) && hex(word[1]);
}

// A marker inside quotes is worth a word only when a name could follow it: a percentage in
// an attribute ("100%") is followed by its closing quote.
bool starts_name(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || byte >= 0x80;
}

// Tag brackets end the word here although they do not end a macro name, so that a message can
// quote the name without the markup behind it.
std::string word_after(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !pages::is_name_delimiter(text[end]) &&
         !pages::is_template_quote(text[end]) && text[end] != '<' && text[end] != '>') {
    ++end;
  }
  return std::string(text.substr(at, end - at));
}

// The quotes of a template as its HTML reads them. The two quotes around an attribute's value
// belong together; every other quote (an apostrophe in the text, a quote inside a value of
// the other kind, in a script) stands alone for HTML, but still turns the template's quote
// state. A marker is hidden either by the quotes of the attribute it stands in, or by a lone
// quote before it that nothing balances.
class QuoteRoles {
 public:
  explicit QuoteRoles(std::string_view text) : text_(text), tags_(pages::scan_tags(text)) {
    for (const pages::HtmlTag& tag : tags_) {
      for (const pages::HtmlAttribute& attribute : tag.attributes) {
        // Equal `written_begin` and `value_begin` mean that no quote opens the value. A value
        // whose closing quote is not in the text is skipped too, so its opening quote counts as a
        // lone one.
        if (!attribute.has_value || attribute.written_begin == attribute.value_begin ||
            attribute.value_end >= text.size()) {
          continue;
        }
        value_quotes_.push_back({attribute.written_begin, attribute.value_end});
      }
    }
  }

  // The opening quote of the quoted attribute value that holds the offset, if any.
  std::optional<std::size_t> attribute_quote_around(std::size_t offset) const {
    for (const auto& [open, close] : value_quotes_) {
      if (open < offset && offset < close) return open;
    }
    return std::nullopt;
  }

  // The lone quote that leaves the quote state on at the offset, when the lone quotes before
  // it do not balance: of the stretches of text (a run between tags, a tag) that hold an odd
  // number of lone quotes, the last one before the offset, and in it the last lone quote.
  std::optional<std::size_t> unbalanced_quote_before(std::size_t offset) const {
    // In "don't <b>'x'</b> %a" three lone quotes stand before the marker. The run before the tag
    // holds one and the run after it two, so the result is offset 3, the apostrophe of "don't",
    // and not the nearer quote after "x".
    std::vector<std::size_t> lone;
    for (std::size_t at = 0; at < offset; ++at) {
      if (pages::is_template_quote(text_[at]) && !is_value_quote(at)) lone.push_back(at);
    }
    if (lone.size() % 2 == 0) return std::nullopt;
    std::optional<std::size_t> culprit;
    // The offsets were collected in ascending order, so quotes of one stretch are neighbours and
    // one pass can group them. As the total is odd here, at least one group is odd and a culprit
    // is found.
    for (std::size_t k = 0; k < lone.size();) {
      const std::size_t stretch = stretch_of(lone[k]);
      std::size_t end = k;
      while (end < lone.size() && stretch_of(lone[end]) == stretch) ++end;
      if ((end - k) % 2 == 1) culprit = lone[end - 1];
      k = end;
    }
    return culprit;
  }

 private:
  bool is_value_quote(std::size_t at) const {
    for (const auto& [open, close] : value_quotes_) {
      if (at == open || at == close) return true;
    }
    return false;
  }

  // Odd numbers are tags, even numbers the runs of text between them.
  std::size_t stretch_of(std::size_t at) const {
    // Counts the tags that begin at or before the offset, which needs `tags_` in text order and
    // without overlaps. With a single tag, offsets before it give 0, inside it 1 and after it 2.
    std::size_t before = 0;
    while (before < tags_.size() && tags_[before].begin <= at) ++before;
    if (before > 0 && at < tags_[before - 1].end) return 2 * before - 1;
    return 2 * before;
  }

  std::string_view text_;
  std::vector<pages::HtmlTag> tags_;
  // Offsets of the opening and the closing quote of each quoted attribute value.
  std::vector<std::pair<std::size_t, std::size_t>> value_quotes_;
};

std::string quote_word(char quote) {
  return quote == '\'' ? "apostrof" : "cudzysłów";
}
// The entity shows the same character on the page but contains no quote itself, so it does not
// turn the template's quote state.
std::string quote_reference(char quote) {
  return quote == '\'' ? "&#39;" : "&quot;";
}

class TemplateCheck {
 public:
  // The object keeps views into `bytes` and a reference to `use`, so both must outlive it. `text_`
  // has to stay declared before `scan_`, because members are initialised in the order of their
  // declaration and the scan is made from the text.
  TemplateCheck(CheckContext& context, const TemplateUse& use, std::string file,
                std::string_view bytes)
      : context_(context),
        use_(use),
        file_(std::move(file)),
        bytes_(bytes),
        text_(pages::template_text(bytes)),
        scan_(pages::scan_template(text_)) {
    holder_.load_text(bytes);
  }

  // First occurrences are checked first because such an error concerns every reference of a macro;
  // the passes for hidden markers, letter case and surplus macros then skip that offset.
  // check_reference_names and check_order do not ask the set, so they can add a second finding at
  // the same place.
  void run() {
    check_first_occurrences();
    check_hidden_markers();
    check_reference_names();
    check_name_cases();
    check_count();
    check_order();
  }

 private:
  // Offsets are found in `text_` but looked up in `bytes_`, which requires the text to begin where
  // the bytes do.
  Place at(std::size_t offset) const { return place_at(bytes_, offset); }
  void error(std::size_t offset, std::string message, std::string fix) {
    reported_.insert(offset);
    context_.findings.error(file_, at(offset), std::move(message), std::move(fix));
  }
  void warn(std::size_t offset, std::string message, std::string fix) {
    reported_.insert(offset);
    context_.findings.warning(file_, at(offset), std::move(message), std::move(fix));
  }

  void check_hidden_markers() {
    const QuoteRoles quotes(text_);
    for (const pages::QuotedMarker& marker : scan_.quoted_markers) {
      if (marker.offset + 1 >= text_.size() || !starts_name(text_[marker.offset + 1])) continue;
      const std::string name = word_after(text_, marker.offset + 1);
      if (looks_percent_encoded(name) || reported_.count(marker.offset)) continue;
      const std::string hidden = "odwołanie %" + shown(name) + " jest ukryte: ";
      const std::string unseen = ", więc menu go nie widzi, nie liczy jako makra i nie zastąpi";
      // A hidden marker has an odd number of quotes before it, and finished attribute values add
      // two each. So either the lone quotes are odd in number, or they balance and the quote of
      // the attribute around the marker is the odd one.
      if (const auto lone = quotes.unbalanced_quote_before(marker.offset)) {
        const Place quote = at(*lone);
        const char kind = text_[*lone];
        error(marker.offset,
              hidden + quote_word(kind) + " w wierszu " + std::to_string(quote.line) +
                  ", kolumnie " + std::to_string(quote.column) +
                  " nie ma pary i od niego menu bierze dalszy tekst za cytat" + unseen,
              "zapisz ten " + quote_word(kind) + " jako " + quote_reference(kind) +
                  (kind == '\'' ? " albo typograficzny ’" : " albo typograficzny ”"));
      } else if (const auto open = quotes.attribute_quote_around(marker.offset)) {
        const Place quote = at(*open);
        error(marker.offset,
              hidden + "stoi w wartości atrybutu ujętej w " +
                  (text_[*open] == '\'' ? "apostrofy" : "cudzysłów") + " otwarty w wierszu " +
                  std::to_string(quote.line) + ", kolumnie " + std::to_string(quote.column) +
                  unseen,
              "zapisz wartość atrybutu bez cudzysłowu, np. href=%" + shown(name) +
                  " (spacja po nazwie)");
      } else {
        // Used when neither explanation fits the markup: the message then names the quote that the
        // scan itself recorded as the opening one.
        const Place quote = at(marker.quote_offset);
        const char kind = text_[marker.quote_offset];
        error(marker.offset,
              hidden + "stoi za " + quote_word(kind) + " otwartym w wierszu " +
                  std::to_string(quote.line) + ", kolumnie " + std::to_string(quote.column) +
                  unseen,
              "zapisz ten " + quote_word(kind) + " jako " + quote_reference(kind) +
                  " albo dodaj brakujący drugi");
      }
    }
  }

  // Looks at what was written after the "%", not at the stripped name, and gives at most one error
  // for a reference. The order of the tests matters: for width=100%><td> the written part is
  // "><td>", which also contains a "<" but has no name before it, so ">" must be tested first.
  void check_reference_names() {
    for (const pages::TemplateReference& reference : scan_.references) {
      const std::string_view written = reference.written;
      const std::size_t tag = written.find('<');
      if (written.empty()) {
        error(reference.offset,
              "znak % bez nazwy po nim otwiera makro o pustej nazwie, które zajmuje pozycję i "
              "przesuwa kolejne makra",
              "procent w tekście zapisz jako &#37;");
      } else if (written.front() == '>') {
        error(reference.offset,
              "procent w znaczniku bez cudzysłowu otwiera makro %" + shown(written) +
                  ", które zajmuje pozycję i przesuwa kolejne makra",
              "ujmij wartość atrybutu w cudzysłów, np. width=\"100%\"");
      } else if (tag != std::string::npos) {
        // For "%opis</td>" the "<" is found at index 4, which splits the written part into the
        // name "opis" and the tag "</td>" for the message and the suggested spelling.
        error(reference.offset,
              "odwołanie %" + shown(written.substr(0, tag)) + " jest sklejone ze znacznikiem " +
                  shown(written.substr(tag)) +
                  ": znacznik staje się częścią nazwy makra i zniknie ze strony",
              "wstaw spację albo koniec wiersza po nazwie: %" + shown(written.substr(0, tag)) +
                  " " + shown(written.substr(tag)));
      } else if (written.find_first_of("'\"") != std::string::npos && written.front() != '\'' &&
                 written.front() != '"') {
        // A name that begins with a quote is the proper quoted form and is left alone. Here the
        // quote comes later, as in opis"a b", where the blank between the quotes becomes part of
        // the name.
        error(reference.offset,
              "nazwa odwołania %" + excerpt(written) +
                  " zawiera cudzysłów: od niego do "
                  "następnego cudzysłowu spacje nie kończą nazwy",
              "zakończ nazwę spacją przed cudzysłowem");
      }
    }
  }

  // A reference written in another letter case than the macro's first one is not replaced:
  // the list keeps one name, and the expansion compares exactly.
  void check_name_cases() {
    for (const pages::TemplateReference& reference : scan_.references) {
      if (reported_.count(reference.offset)) continue;
      for (const pages::Macro& macro : holder_.macros()) {
        // Passes over the exact spelling and unrelated names, which leaves macros that differ from
        // the reference in letter case alone. After "%Opis", a later "%opis" is such a case.
        if (macro.name == reference.name || !text::equal_ci(macro.name, reference.name)) continue;
        error(reference.offset,
              "odwołanie %" + shown(reference.name) +
                  " nie zostanie zastąpione: makro nazywa "
                  "się %" +
                  shown(macro.name) +
                  " (tak zapisane po raz pierwszy), a menu porównuje "
                  "nazwy dokładnie",
              "pisz %" + shown(macro.name) + " wszędzie tak samo");
        break;
      }
    }
  }

  // The expansion stops at the first "%" + name in the text: when that is part of a longer
  // name, or stands inside quotes, no reference of the macro is replaced.
  void check_first_occurrences() {
    for (const pages::Macro& macro : holder_.macros()) {
      const auto first = pages::first_spelling(text_, macro.name);
      // Several macros can share one first occurrence: with "%abc" at the start of the text, both
      // "ab" and "a" are found there first. The place gets one error, for the macro that comes
      // first in the list.
      if (!first || reported_.count(*first)) continue;
      switch (pages::replacement_at(text_, *first, macro.name)) {
        case pages::Replacement::Made:
          break;
        // When "%opisy" stands before "%opis", the search for "opis" lands on the longer name and
        // the expansion gets no further.
        case pages::Replacement::NameGoesOn:
          error(*first,
                "żadne odwołanie %" + shown(macro.name) +
                    " nie zostanie zastąpione: pierwsze "
                    "wystąpienie „%" +
                    shown(macro.name) + "” w szablonie to początek dłuższej nazwy",
                "nadaj makrom nazwy, z których żadna nie jest początkiem innej");
          break;
        case pages::Replacement::InsideQuotes:
          error(*first,
                "żadne odwołanie %" + shown(macro.name) +
                    " nie zostanie zastąpione: pierwsze "
                    "wystąpienie „%" +
                    shown(macro.name) + "” stoi w cudzysłowie",
                "usuń „%" + shown(macro.name) + "” z cudzysłowu albo użyj innej nazwy");
          break;
      }
    }
  }

  void check_count() {
    const std::size_t count = holder_.macro_count();
    const std::size_t filled = use_.positions.size();
    // The program page fills nine positions, so a template with seven macros lacks positions 7 and
    // 8, and the message lists the button column and the screenshots. The finding has no place in
    // the file, because the references are absent.
    if (count < filled) {
      std::string names;
      for (const pages::Macro& macro : holder_.macros()) names += " %" + shown(macro.name);
      std::string missing;
      for (std::size_t p = count; p < filled; ++p) {
        missing += (p == count ? "" : ", ") + position_text(use_, p);
      }
      context_.findings.error(
          file_, {},
          "szablon ma " + count_of(static_cast<long long>(count), "makro", "makra", "makr") +
              (names.empty() ? "" : " (" + names.substr(1) + ")") + ", a " +
              std::string(use_.page) + " wypełnia " + std::to_string(filled) +
              ": menu pokaże błąd indeksu listy zamiast strony",
          "dodaj odwołania dla: " + missing);
      return;
    }
    // Runs only over the surplus: with nine positions filled and ten macros, just position 9 is
    // reported. It is a warning because the page is still made, with the reference left in it as
    // text.
    for (std::size_t p = filled; p < count; ++p) {
      const std::string& name = holder_.macros()[p].name;
      // The holder ends every line with CR LF; the file may use LF or CR alone, and a quoted
      // name can run over line breaks.
      const auto first = std::find_if(
          scan_.references.begin(), scan_.references.end(),
          [&](const auto& r) { return text::equal_ci(with_lf(r.name), with_lf(name)); });
      // A macro that no scanned reference matches is placed at the start of the file. Further
      // macros of that kind share offset 0, so they add no second warning.
      const std::size_t offset = first == scan_.references.end() ? 0 : first->offset;
      if (reported_.count(offset)) continue;
      warn(offset,
           "makro %" + first_line(name) + " (pozycja " + std::to_string(p) +
               ") nie dostaje wartości: " + std::string(use_.page) + " wypełnia tylko " +
               count_of(static_cast<long long>(filled), "pozycję", "pozycje", "pozycji") +
               ", więc w stronie zostanie napis %" + first_line(name),
           "usuń to odwołanie albo zapisz procent jako &#37;");
    }
  }

  // Names are free, but a name that says another position's value shows the order is off.
  void check_order() {
    const auto& macros = holder_.macros();
    // Stops at the shorter of the two lists; missing and surplus macros are left to check_count.
    for (std::size_t p = 0; p < macros.size() && p < use_.positions.size(); ++p) {
      for (std::size_t q = 0; q < use_.positions.size(); ++q) {
        if (q == p) continue;
        const auto& names = use_.positions[q].names;
        // In the search result template a first macro named "nazwa" matches row 1 while it stands
        // at position 0, so the error says that it receives the link target and not the program
        // name. Empty entries are passed over, since a macro with an empty name would match them.
        const bool names_q = std::any_of(names.begin(), names.end(), [&](std::string_view n) {
          return !n.empty() && text::equal_ci(n, macros[p].name);
        });
        if (!names_q) continue;
        const auto first = std::find_if(scan_.references.begin(), scan_.references.end(),
                                        [&](const auto& r) { return r.name == macros[p].name; });
        // The offset is that of the macro's first reference, because this is the one that fixed
        // its position and has to be moved.
        error(first == scan_.references.end() ? 0 : first->offset,
              "makro %" + shown(macros[p].name) + " stoi na pozycji " + std::to_string(p) +
                  ", więc dostanie " + std::string(use_.positions[p].receives) + ", a nie " +
                  std::string(use_.positions[q].receives) +
                  ": pozycja makra to kolejność jego pierwszego odwołania w szablonie",
              "ustaw pierwsze odwołania w kolejności: " + order_hint());
        break;
      }
    }
  }

  std::string order_hint() const {
    std::string hint;
    for (std::size_t p = 0; p < use_.positions.size(); ++p) {
      hint += (p == 0 ? "" : ", ") + std::string(use_.positions[p].receives);
    }
    return hint;
  }

  CheckContext& context_;
  const TemplateUse& use_;
  std::string file_;
  std::string_view bytes_;
  std::string_view text_;
  pages::TemplateScan scan_;
  pages::TemplateHolder holder_;
  std::set<std::size_t> reported_;
};

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const TemplateUse> template_uses() {
  return kUses;
}

void check_template(CheckContext& context, const TemplateUse& use) {
  const std::string file = display_path(context.disc, use.file);
  const Lookup lookup = look_up(context.disc, use.file);
  if (lookup.presence == Presence::Missing) {
    const bool at_start = use.file == kUses[0].file;
    context.findings.error(file, {},
                           "brak szablonu: " + std::string(use.page) +
                               (at_start ? " nie powstanie i menu się nie uruchomi"
                                         : " się nie pokaże, menu pokaże błąd otwarcia pliku"),
                           "utwórz plik z " + std::to_string(use.positions.size()) + " makrami");
    return;
  }
  // The check goes on after this warning, since the menu does open the file and its contents
  // matter just as much.
  if (lookup.presence == Presence::OtherCase) {
    context.findings.warning(file, {},
                             "szablon istnieje tylko jako „" + lookup.found +
                                 "” (inna wielkość liter): menu go znajdzie, ale inny system "
                                 "plików już nie",
                             "nazwij plik dokładnie " + shown(use.file.substr(7)));
  }
  // Declared outside the `try` block because TemplateCheck holds views into this buffer until
  // run() returns.
  std::string bytes;
  try {
    bytes = context.disc.read_file(use.file);
  } catch (const Error& e) {
    // A failed read becomes a finding instead of leaving the function as an exception, so a caller
    // can go on to the next template.
    context.findings.error(file, {}, "nie da się odczytać szablonu: " + shown(e.text()),
                           "sprawdź prawa dostępu do pliku");
    return;
  }
  // Receives all bytes of the file, including those after a zero byte, where the template's text
  // ends.
  check_encoding(context.findings, file, bytes);
  TemplateCheck(context, use, file, bytes).run();
}

}  // namespace cdmenu::tool
