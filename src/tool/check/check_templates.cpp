#include "tool/check/check_templates.hpp"

#include <algorithm>
#include <set>

#include "pages/template_holder.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "tool/common/check_paths.hpp"
#include "tool/check/check_template_scan.hpp"
#include "tool/check/check_text.hpp"

namespace cdmenu::tool {
namespace {

constexpr PositionUse kStart[] = {
    {"kolumna A: 2., 4., 6. … polecany program", {}},
    {"kolumna B: 1., 3., 5. … polecany program", {}},
};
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

constexpr TemplateUse kUses[] = {
    {"cdmenu\\start.tmpl", "strona startowa", kStart},
    {"cdmenu\\element.tmpl", "strona programu", kElement},
    {"cdmenu\\archelement.tmpl", "strona programu z archiwum", kArchElement},
    {"cdmenu\\szukaj.tmpl", "wynik wyszukiwania", kSzukaj},
    {"cdmenu\\archiwum.tmpl", "strona archiwum", kArchiwum},
    {"cdmenu\\test.tmpl", "tester wymagań", kTest},
};

std::string position_text(const TemplateUse& use, std::size_t position) {
  return "pozycja " + std::to_string(position) + " (" +
         std::string(use.positions[position].receives) + ")";
}

bool looks_percent_encoded(std::string_view word) {
  const auto hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  return word.size() >= 2 && hex(word[0]) && hex(word[1]);
}

// The quote stands for an attribute's value when "=" comes right before it.
bool opens_attribute_value(std::string_view text, std::size_t quote) {
  std::size_t at = quote;
  while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t')) --at;
  return at > 0 && text[at - 1] == '=';
}

class TemplateCheck {
 public:
  TemplateCheck(CheckContext& context, const TemplateUse& use, std::string file,
                std::string_view bytes)
      : context_(context),
        use_(use),
        file_(std::move(file)),
        bytes_(bytes),
        text_(template_text(bytes)),
        scan_(scan_template(text_)) {
    holder_.load_text(bytes);
  }

  void run() {
    check_first_occurrences();
    check_hidden_markers();
    check_reference_names();
    check_name_cases();
    check_count();
    check_order();
  }

 private:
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
    for (const HiddenMarker& hidden : scan_.hidden) {
      if (looks_percent_encoded(hidden.name) || reported_.count(hidden.offset)) continue;
      const Place quote = at(hidden.quote_offset);
      const bool attribute = opens_attribute_value(text_, hidden.quote_offset);
      const std::string which = text_[hidden.quote_offset] == '\'' ? "apostrof" : "cudzysłów";
      error(hidden.offset,
            "odwołanie %" + shown(hidden.name) + " jest ukryte: stoi za " + which +
                " otwartym w wierszu " + std::to_string(quote.line) + ", kolumnie " +
                std::to_string(quote.column) +
                ", więc menu go nie widzi, nie liczy jako makra i nie zastąpi",
            attribute
                ? "zapisz wartość atrybutu bez cudzysłowu, np. href=%" + shown(hidden.name) +
                      " (spacja po nazwie)"
                : "zapisz ten " + which + " w tekście jako " +
                      (which == "apostrof" ? "&#39;" : "&quot;") + " albo dodaj brakujący drugi");
    }
  }

  void check_reference_names() {
    for (const ScannedReference& reference : scan_.references) {
      const std::string& written = reference.written;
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
        error(reference.offset,
              "odwołanie %" + shown(written.substr(0, tag)) + " jest sklejone ze znacznikiem " +
                  shown(written.substr(tag)) +
                  ": znacznik staje się częścią nazwy makra i zniknie ze strony",
              "wstaw spację albo koniec wiersza po nazwie: %" + shown(written.substr(0, tag)) +
                  " " + shown(written.substr(tag)));
      } else if (written.find_first_of("'\"") != std::string::npos && written.front() != '\'' &&
                 written.front() != '"') {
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
    for (const ScannedReference& reference : scan_.references) {
      if (reported_.count(reference.offset)) continue;
      for (const pages::Macro& macro : holder_.macros()) {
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
      const auto first = first_occurrence(text_, macro.name);
      if (!first || reported_.count(*first)) continue;
      switch (blocked_at(text_, *first, macro.name)) {
        case Blocked::No:
          break;
        case Blocked::NameGoesOn:
          error(*first,
                "żadne odwołanie %" + shown(macro.name) +
                    " nie zostanie zastąpione: pierwsze "
                    "wystąpienie „%" +
                    shown(macro.name) + "” w szablonie to początek dłuższej nazwy",
                "nadaj makrom nazwy, z których żadna nie jest początkiem innej");
          break;
        case Blocked::InsideQuotes:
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
    for (std::size_t p = filled; p < count; ++p) {
      const std::string& name = holder_.macros()[p].name;
      // The holder ends every line with CR LF; the file may use LF or CR alone, and a quoted
      // name can run over line breaks.
      const auto first = std::find_if(
          scan_.references.begin(), scan_.references.end(),
          [&](const auto& r) { return text::equal_ci(with_lf(r.name), with_lf(name)); });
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
    for (std::size_t p = 0; p < macros.size() && p < use_.positions.size(); ++p) {
      for (std::size_t q = 0; q < use_.positions.size(); ++q) {
        if (q == p) continue;
        const auto& names = use_.positions[q].names;
        const bool names_q = std::any_of(names.begin(), names.end(), [&](std::string_view n) {
          return !n.empty() && text::equal_ci(n, macros[p].name);
        });
        if (!names_q) continue;
        const auto first = std::find_if(scan_.references.begin(), scan_.references.end(),
                                        [&](const auto& r) { return r.name == macros[p].name; });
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
  TemplateScan scan_;
  pages::TemplateHolder holder_;
  std::set<std::size_t> reported_;
};

}  // namespace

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
  if (lookup.presence == Presence::OtherCase) {
    context.findings.warning(file, {},
                             "szablon istnieje tylko jako „" + lookup.found +
                                 "” (inna wielkość liter): menu go znajdzie, ale inny system "
                                 "plików już nie",
                             "nazwij plik dokładnie " + shown(use.file.substr(7)));
  }
  std::string bytes;
  try {
    bytes = context.disc.read_file(use.file);
  } catch (const Error& e) {
    context.findings.error(file, {}, "nie da się odczytać szablonu: " + shown(e.text()),
                           "sprawdź prawa dostępu do pliku");
    return;
  }
  check_encoding(context.findings, file, bytes);
  TemplateCheck(context, use, file, bytes).run();
}

}  // namespace cdmenu::tool
