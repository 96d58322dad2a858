/*
 * Checks one program catalogue and adds each problem, with its place and advice, to the shared
 * findings. The bytes are read, checked for encoding and parsed; a file that fails to read or
 * parse ends the check there. The raw bytes are then scanned for numeric references, and a walk
 * follows the node tree in document order, remembering the latest category and program because
 * later elements are judged against them. Last, the menu's own loader runs, and its error is
 * reported only if the walk had not already found a reason for the load to stop.
 */
#include "tool/check/check_catalogue.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <span>

#include "catalogue/catalogue.hpp"
#include "catalogue/xml_reader.hpp"
#include "gfx/fonts.hpp"
#include "gfx/picture_files.hpp"
#include "nav/category_pictures.hpp"
#include "nav/program_list.hpp"
#include "pages/link_commands.hpp"
#include "platform/launcher.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"
#include "text/numbers.hpp"
#include "tool/check/check_requirements.hpp"
#include "tool/check/check_text.hpp"
#include "tool/common/check_paths.hpp"
#include "tool/common/disc_model.hpp"

namespace cdmenu::tool {
namespace {

using catalogue::XmlAttribute;
using catalogue::XmlNode;
using catalogue::XmlNodeKind;

// The program list is 190 pixels wide and a name must stay 30 pixels narrower to fit a line.
constexpr int kNameLimit = nav::kListWidth - nav::kNameMargin;
// Category labels end at these x positions of the bar button and the title button.
constexpr int kBarLabelRight = 84;
// The title panel stretches the title button's columns 20 to 51 into its band, so a label
// (ending at x = 175) wider than this shows there.
constexpr int kTitleLabelRoom = 124;
// Buttons stand every 91 pixels from x = 10; the window opens 792 pixels wide.
constexpr int kButtonsAtFirstWidth = 8;

// These tables hold the exact spellings that count as read. Another letter case is reported as an
// error and any other name as a warning.
constexpr std::array<std::string_view, 2> kCdAttributes = {"wydanie", "nazwa"};
constexpr std::array<std::string_view, 2> kGrupaAttributes = {"nazwa", "kolor"};
constexpr std::array<std::string_view, 4> kProgramAttributes = {"nazwa", "sciezka", "hit",
                                                                "wersja"};
// Serves only to recognise a known element written in another letter case. The names must match
// those in kChecks, or a misspelt element gets the general warning instead of the right spelling.
constexpr std::array<std::string_view, 11> kKnownElements = {
    "cd",     "grupa",     "program",  "exe",       "zajawka",   "opis",
    "status", "wymagania", "internet", "producent", "screenshot"};

// Passed by value down the tree, so a flag set for one element holds for its descendants and is
// gone again for its siblings.
struct Ancestry {
  bool in_grupa = false;
  bool in_program = false;
  bool in_text_detail = false;  // markup inside a text detail is reported once, by the detail
};

// The brackets are added after shown(), so only the name itself is converted.
std::string element_name(std::string_view name) {
  return "<" + shown(name) + ">";
}

std::string quoted(std::string_view cp1250) {
  return "„" + shown(cp1250) + "”";
}

bool has_outer_blanks(std::string_view value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // The emptiness test must come first, since front() and back() need at least one character.
  return !value.empty() && (blank(value.front()) || blank(value.back()));
}

// Strips the same four blank characters that has_outer_blanks() looks for. " setup.exe\n" gives
// "setup.exe", and a value of blanks alone gives an empty string.
std::string trimmed(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1));
}

// A path with either character is treated as a pattern by check_installer(), which then looks for
// a match instead of one named file.
bool has_wildcards(std::string_view path) {
  return path.find_first_of("*?") != std::string::npos;
}

std::string join_disc(std::string_view folder, std::string_view name) {
  // Without a folder the bare name is returned, with no leading backslash. Otherwise
  // "programy\\abc" and "ikona.jpg" give "programy\\abc\\ikona.jpg".
  if (folder.empty()) return std::string(name);
  return std::string(folder) + "\\" + std::string(name);
}

// Returns the first attribute of that name, or null. The pointer leads into the node and lives
// only as long as the document does.
const XmlAttribute* attribute(const XmlNode& node, std::string_view name) {
  for (const XmlAttribute& a : node.attributes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

Place place_of(const XmlNode& node) {
  return {node.line, node.column};
}
Place place_of(const XmlAttribute& a) {
  return {a.line, a.column};
}

// One object serves one catalogue: its counters and lists start empty and only grow, so a second
// walk would mix two files. It keeps a reference to the context, which must outlive it.
class CatalogueWalk {
 public:
  CatalogueWalk(CheckContext& context, std::string file, CatalogueRole role)
      : context_(context), file_(std::move(file)), role_(role) {}

  void walk(const XmlNode& root) {
    // A wrong root is only a warning, because the categories and programs below it are still
    // visited and checked.
    if (root.name != "cd") {
      warn(place_of(root),
           "element główny to " + element_name(root.name) +
               ", nie <cd>: menu nie ustawi etykiety wydania ani tytułu okna",
           "ujmij cały katalog w <cd wydanie=\"…\" nazwa=\"…\">…</cd>");
    }
    visit(root, {});
    // The ninth category is the first to trigger this. The empty place marks a finding about the
    // file as a whole.
    if (role_ == CatalogueRole::Current && categories_ > kButtonsAtFirstWidth) {
      warn({},
           "katalog ma " + count_of(categories_, "kategorię", "kategorie", "kategorii") +
               "; w oknie o początkowej szerokości mieści się " +
               count_of(kButtonsAtFirstWidth, "przycisk", "przyciski", "przycisków") +
               ", dalsze są ucięte",
           "połącz kategorie tak, by było ich najwyżej " + std::to_string(kButtonsAtFirstWidth));
    }
  }

  // Can be called only on an object being given up, as in std::move(walk).programs(), because the
  // lists are moved out. There is one list for each <grupa>, in document order, and it may be
  // empty.
  std::vector<std::vector<ProgramPlace>> programs() && { return std::move(programs_); }
  bool found_load_stop() const { return stops_load_; }

 private:
  using Check = void (CatalogueWalk::*)(const XmlNode&, Ancestry);
  // Pairs an element's exact name with the method that checks it, so visit() needs no chain of
  // comparisons.
  struct NodeCheck {
    std::string_view name;
    Check check;
  };
  static const std::array<NodeCheck, 11> kChecks;

  void error(Place place, std::string message, std::string fix) {
    context_.findings.error(file_, place, std::move(message), std::move(fix));
  }
  // An error after which the menu reads nothing more of the catalogue.
  void stop(Place place, std::string message, std::string fix) {
    // Only the flag is set; the walk itself continues, so problems further down are reported in
    // the same run. The flag later keeps the loader's own error from being reported as well.
    stops_load_ = true;
    error(place, std::move(message), std::move(fix));
  }
  void warn(Place place, std::string message, std::string fix) {
    context_.findings.warning(file_, place, std::move(message), std::move(fix));
  }
  // Guards the checks that look up installers and pictures, measure text or read requirements.
  // Updates of the walk's state stay outside it, since the structural checks need them for every
  // role.
  bool current() const { return role_ == CatalogueRole::Current; }

  // Handles an element before its children. That order matters: check_grupa() and check_program()
  // set the state that the checks of nested elements read.
  void visit(const XmlNode& node, Ancestry ancestry) {
    if (node.kind != XmlNodeKind::Element) return;
    bool known = false;
    for (const NodeCheck& check : kChecks) {
      if (node.name == check.name) {
        (this->*check.check)(node, ancestry);
        known = true;
        break;
      }
    }
    // Markup inside a text detail is skipped here, as check_plain_value() reports the detail once
    // for whatever it contains.
    if (!known && !ancestry.in_text_detail) check_unknown_element(node);
    // The flags are set after the element's own check, so that check sees only what surrounds the
    // element. A <program> directly under the root therefore arrives with in_grupa false.
    if (node.name == "grupa") ancestry.in_grupa = true;
    if (node.name == "program") ancestry.in_program = true;
    if (is_text_detail(node.name)) ancestry.in_text_detail = true;
    // The menu takes a description's first node and does not walk into it.
    if (node.name == "opis" && !node.children.empty() && !node.children.front().value.empty()) {
      return;
    }
    for (const XmlNode& child : node.children) visit(child, ancestry);
  }

  static bool is_text_detail(std::string_view name) {
    // <opis> is left out on purpose: its content is expected to be a child node, and visit() has a
    // separate rule for it.
    return name == "exe" || name == "zajawka" || name == "status" || name == "wymagania" ||
           name == "internet" || name == "producent" || name == "screenshot";
  }

  void check_unknown_element(const XmlNode& node) {
    for (const std::string_view known : kKnownElements) {
      // Exact names were already matched by visit(), so a hit here can differ only in letter case.
      // "Program" is thus an error naming <program>, while a name unlike all the known ones is
      // just a warning.
      if (text::equal_ci(node.name, known)) {
        error(place_of(node),
              "element " + element_name(node.name) +
                  " nie jest czytany: menu rozróżnia "
                  "wielkość liter w nazwach i zna tylko <" +
                  std::string(known) + ">",
              "zmień nazwę na <" + std::string(known) + "> (także w znaczniku zamykającym)");
        return;
      }
    }
    warn(place_of(node), "element " + element_name(node.name) + " nie jest czytany przez menu",
         "usuń go albo zamień na jeden z elementów katalogu (grupa, program, exe, zajawka, opis, "
         "status, wymagania, internet, producent, screenshot)");
  }

  // Doubled attributes (the last one wins, or both act) and attributes the menu does not read.
  void check_attribute_names(const XmlNode& node, std::span<const std::string_view> known) {
    // Counts only the names in `known`, by exact spelling.
    std::map<std::string, int> seen;
    for (const XmlAttribute& a : node.attributes) {
      const bool is_known = std::find(known.begin(), known.end(), a.name) != known.end();
      // Comparing with 2 gives one finding for a repeated attribute, even if it stands there three
      // times. Unknown names are not counted, because && stops before the increment.
      if (is_known && ++seen[std::string(a.name)] == 2) {
        error(place_of(a),
              "atrybut " + shown(a.name) + " powtórzony w " + element_name(node.name) +
                  ": menu czyta oba po kolei i zostaje ostatni",
              "zostaw jeden atrybut " + shown(a.name));
      }
      if (is_known) continue;
      // A match here differs only in letter case, so the attribute was probably meant to be read.
      // It is an error, whereas a wholly unknown name is a warning.
      const auto similar = std::find_if(known.begin(), known.end(), [&](std::string_view k) {
        return text::equal_ci(k, a.name);
      });
      if (similar != known.end()) {
        error(place_of(a),
              "atrybut " + shown(a.name) + " nie jest czytany: menu rozróżnia wielkość liter",
              "napisz " + std::string(*similar));
      } else {
        warn(place_of(a),
             "atrybut " + shown(a.name) + " w " + element_name(node.name) +
                 " nie jest czytany przez menu",
             "usuń go albo popraw nazwę");
      }
    }
  }

  // Both attributes affect only what the window displays, so a missing one is a warning and the
  // walk goes on.
  void check_cd(const XmlNode& node, Ancestry) {
    check_attribute_names(node, kCdAttributes);
    if (!attribute(node, "wydanie")) {
      warn(place_of(node), "<cd> bez atrybutu wydanie: pasek z logo nie pokaże numeru wydania",
           "dodaj wydanie=\"12/2026\"");
    }
    if (!attribute(node, "nazwa")) {
      warn(place_of(node), "<cd> bez atrybutu nazwa: okno będzie miało tytuł „CD menu”",
           "dodaj nazwa=\"Magazyn … CD 12/2026\"");
    }
  }

  // The attributes are replayed in their written order, because the menu acts on each one as it
  // reads it. With kolor before nazwa, seen_nazwa is still false when the colour arrives, and that
  // is the error reported.
  void check_grupa(const XmlNode& node, Ancestry) {
    check_attribute_names(node, kGrupaAttributes);
    const XmlAttribute* nazwa = attribute(node, "nazwa");
    const XmlAttribute* kolor = attribute(node, "kolor");
    std::string label;  // the name as read when the colour is read
    bool seen_nazwa = false;
    for (const XmlAttribute& a : node.attributes) {
      if (a.name == "nazwa") {
        seen_nazwa = true;
        // A repeated nazwa overwrites the earlier one, as in the menu, so the label measured below
        // is the last value.
        label = a.value;
      } else if (a.name == "kolor") {
        if (!seen_nazwa) {
          error(place_of(a),
                "kolor stoi przed nazwa: przyciski kategorii powstają, gdy menu czyta kolor, i "
                "będą bez napisu",
                "przestaw atrybuty: <grupa nazwa=\"…\" kolor=\"…\">");
        }
        check_colour(a);
      }
    }
    if (!nazwa) {
      error(place_of(node), "<grupa> bez atrybutu nazwa: kategoria nie ma nazwy ani napisu",
            "dodaj nazwa=\"…\" przed kolor");
    }
    if (!kolor) {
      error(place_of(node), "<grupa> bez atrybutu kolor: kategoria będzie czarna",
            "dodaj kolor=\"$BBGGRR\" po nazwa, np. kolor=\"$CC6633\"");
    }
    // Opens the category even when attributes are missing, as later elements would otherwise be
    // reported as standing before any category. Clearing the flag makes check_owner() reject a
    // detail that comes before this category's first program.
    ++categories_;
    has_program_in_category_ = false;
    // Kept in step with categories_: once that is above zero, programs_.back() exists and belongs
    // to the latest category.
    programs_.emplace_back();
    last_category_name_ = nazwa ? nazwa->value : std::string();
    // Without a name there is nothing to measure, and without a colour no button label is
    // expected, so both must be present.
    if (current() && nazwa && kolor && seen_nazwa) check_category_label(node, label);
  }

  void check_colour(const XmlAttribute& kolor) {
    // Follows the integer rules of try_str_to_int(): "$CC6633" is read as hexadecimal, giving blue
    // CC, green 66 and red 33.
    const std::optional<std::int32_t> number = text::try_str_to_int(kolor.value);
    if (!number) {
      std::string fix =
          "zapisz kolor jako liczbę: $BBGGRR szesnastkowo (niebieski, zielony, "
          "czerwony) albo dziesiętnie";
      // Recognises the HTML form by its length and first character and turns the byte order round.
      // "#3366CC" is cut into CC, 66 and 33, which makes "$CC6633".
      if (kolor.value.size() == 7 && kolor.value.front() == '#') {
        const std::string v(kolor.value);
        fix = "kolor HTML " + v + " zapisz jako $" + v.substr(5, 2) + v.substr(3, 2) +
              v.substr(1, 2) + " (kolejność niebieski, zielony, czerwony)";
      }
      stop(place_of(kolor),
           "kolor=" + quoted(kolor.value) +
               " nie jest liczbą całkowitą: menu przerywa wczytywanie katalogu w tym miejscu",
           fix);
      // The range tests below read *number, which holds nothing here.
      return;
    }
    // Eight hexadecimal digits with the top bit set also land here: "$FF000000" is read as a
    // negative 32-bit number.
    if (*number < 0) {
      warn(place_of(kolor),
           "kolor=" + quoted(kolor.value) +
               " jest ujemny: menu bierze kolor systemowy Windows o numerze z dolnych 8 bitów",
           "podaj kolor jako $BBGGRR, np. $CC6633");
    } else if (*number > 0xFFFFFF) {
      // Reached by a positive value above six digits, such as "$1CC6633".
      warn(place_of(kolor),
           "kolor=" + quoted(kolor.value) +
               " ma więcej niż 6 cyfr szesnastkowych: menu "
               "pomija najstarsze bity",
           "podaj dokładnie sześć cyfr: $BBGGRR");
    }
  }

  void check_category_label(const XmlNode& node, const std::string& name) {
    // Measured in upper case, since capitals are usually wider and the name as written would give
    // too small a width.
    const std::string label = text::upper(name);
    // The same label is measured in two fonts, 12 bold for the bar and 14 regular for the title.
    // The title is considered only when the bar label fits, so a category gets at most one of the
    // two warnings.
    const int bar =
        gfx::text_width({std::string(nav::kLabelFamily), 12, gfx::FontStyle::Bold}, label);
    const int title =
        gfx::text_width({std::string(nav::kLabelFamily), 14, gfx::FontStyle::Regular}, label);
    if (bar > kBarLabelRight) {
      warn(place_of(node),
           "nazwa kategorii " + quoted(label) + " ma na przycisku paska " + std::to_string(bar) +
               " px, a mieści się " + std::to_string(kBarLabelRight) +
               " px: początek napisu będzie ucięty",
           "skróć nazwę kategorii");
    } else if (title > kTitleLabelRoom) {
      warn(place_of(node),
           "nazwa kategorii " + quoted(label) + " ma na przycisku tytułowym " +
               std::to_string(title) + " px, więcej niż " + std::to_string(kTitleLabelRoom) +
               " px: kawałki liter pojawią się rozciągnięte na pasku tytułu programu",
           "skróć nazwę kategorii");
    }
  }

  void check_program(const XmlNode& node, Ancestry ancestry) {
    check_attribute_names(node, kProgramAttributes);
    const XmlAttribute* nazwa = attribute(node, "nazwa");
    const XmlAttribute* sciezka = attribute(node, "sciezka");
    // With no category the load stops here, but the remaining checks of this element still run.
    if (categories_ == 0) {
      stop(place_of(node),
           "<program> przed pierwszą <grupa>: menu przerywa wczytywanie katalogu (błąd indeksu "
           "listy)",
           "umieść program wewnątrz <grupa nazwa=\"…\" kolor=\"…\">");
    } else if (!ancestry.in_grupa) {
      warn(place_of(node),
           "<program> stoi poza <grupa>: menu dopisze go do ostatniej kategorii, " +
               quoted(last_category_name_),
           "przenieś program do wnętrza właściwej <grupa>");
    }
    // Starts from empty values so that a program without sciezka does not inherit the previous
    // program's folder, which check_screenshot() would then use.
    program_ = {};
    program_.place = place_of(node);
    bool seen_sciezka = false;
    bool featured = false;
    // Replays the attributes in written order, as check_grupa() does, because hit depends on
    // whether sciezka came before it.
    for (const XmlAttribute& a : node.attributes) {
      if (a.name == "sciezka") {
        seen_sciezka = true;
        program_.sciezka = a.value;
      } else if (a.name == "nazwa") {
        program_.nazwa = a.value;
      } else if (a.name == "hit") {
        // Any nonzero integer marks the program as featured, and both "0" and "$0" leave it
        // unmarked.
        const std::optional<std::int32_t> number = text::try_str_to_int(a.value);
        if (!number) {
          stop(place_of(a),
               "hit=" + quoted(a.value) +
                   " nie jest liczbą całkowitą: menu przerywa wczytywanie katalogu w tym miejscu",
               "wpisz hit=\"1\" (program polecany) albo hit=\"0\"");
        } else {
          // A later hit replaces an earlier one: hit="1" followed by hit="0" ends as not featured.
          featured = *number != 0;
        }
        // The icon is shown only for a featured program, so only then does its folder matter.
        if (featured && !seen_sciezka) {
          error(place_of(a),
                "hit stoi przed sciezka: menu sprawdza ikonę, gdy czyta hit, i szuka jej w "
                "katalogu głównym płyty (\\ikona.jpg) zamiast w folderze programu",
                "przestaw atrybuty: <program nazwa=\"…\" sciezka=\"…\" hit=\"1\" …>");
        }
      }
    }
    if (!nazwa) {
      error(place_of(node), "<program> bez atrybutu nazwa: lista programów pokaże pusty wiersz",
            "dodaj nazwa=\"…\"");
    }
    if (!sciezka) {
      error(place_of(node),
            "<program> bez atrybutu sciezka: ikona i zrzuty ekranu będą szukane w katalogu "
            "głównym płyty, a przycisk folderu otworzy katalog główny",
            "dodaj sciezka=\"programy\\…\" (folder programu względem katalogu głównego płyty)");
    }
    // Before the first category programs_ is empty and back() would be undefined, so such a
    // program is left out of the report.
    if (categories_ > 0) {
      programs_.back().push_back({program_.nazwa, program_.place});
      has_program_in_category_ = true;
    }
    // Everything the nested elements depend on has been stored by now, so another role may leave
    // here.
    if (!current()) return;
    if (nazwa) check_name_rows(*nazwa);
    // A missing sciezka has already been reported, and looking for the icon without a folder would
    // only add a misleading second finding.
    if (featured && sciezka) {
      // The lookup of hit cannot return null here, because featured becomes true only while
      // reading that attribute.
      check_file(place_of(*attribute(node, "hit")), join_disc(program_.sciezka, "ikona.jpg"),
                 "ikona polecanego programu", "strona startowa pokaże program bez ikony",
                 "dodaj plik ikona.jpg do folderu " + shown(program_.sciezka));
    }
  }

  // The program list gives a name one line when it is narrower than 160 pixels, else two,
  // split at the last blank before the overflow.
  void check_name_rows(const XmlAttribute& nazwa) {
    const gfx::Font font{"Arial", 9, gfx::FontStyle::Regular};
    const int width = gfx::text_width(font, nazwa.value);
    // A name exactly kNameLimit wide already goes on to be split, whereas the second line below
    // may be exactly that wide.
    if (width < kNameLimit) return;
    const nav::SplitName split = nav::split_name(nazwa.value, kNameLimit);
    // An empty first part means no blank was found early enough to split at. The whole name then
    // goes to the second line, so measuring the rest would only repeat the complaint.
    if (split.first.empty()) {
      warn(place_of(nazwa),
           "nazwa " + quoted(nazwa.value) + " nie ma spacji w pierwszych " +
               std::to_string(kNameLimit) +
               " px: lista programów pokaże ją całą w drugim "
               "wierszu, pod paskiem przewijania",
           "wstaw spację wcześniej albo skróć pierwsze słowo");
      return;
    }
    const int rest = gfx::text_width(font, split.rest);
    if (rest > kNameLimit) {
      warn(place_of(nazwa),
           "nazwa " + quoted(nazwa.value) +
               " nie mieści się w dwóch wierszach listy "
               "programów: drugi wiersz " +
               quoted(split.rest) + " ma " + std::to_string(rest) + " px z " +
               std::to_string(kNameLimit),
           "skróć nazwę (pełną nazwę można podać w opisie)");
    }
  }

  // Detail elements belong to the last program read. Reports when there is none, or when the
  // element stands outside any program; false when the load would stop here.
  bool check_owner(const XmlNode& node, Ancestry ancestry) {
    // A program in an earlier category is not enough. After <grupa> A with a program, an <exe>
    // directly inside a new <grupa> B stops the load, although program_ still describes the one
    // from A.
    if (categories_ == 0 || !has_program_in_category_) {
      stop(place_of(node),
           element_name(node.name) + " przed pierwszym <program> " +
               (categories_ == 0 ? "katalogu" : "kategorii " + quoted(last_category_name_)) +
               ": menu przerywa wczytywanie katalogu (błąd indeksu listy)",
           "przenieś " + element_name(node.name) + " do wnętrza <program>");
      return false;
    }
    // Some program of this category has been read, so the load continues and attaches the detail
    // to it. The result stays true, and the caller goes on to check the value.
    if (!ancestry.in_program) {
      error(place_of(node),
            element_name(node.name) +
                " stoi poza <program>: menu przypisze go ostatniemu "
                "programowi, " +
                quoted(program_.nazwa) + " (wiersz " + std::to_string(program_.place.line) + ")",
            "przenieś " + element_name(node.name) + " do wnętrza właściwego <program>");
    }
    return true;
  }

  // Text details take the element's text only: markup, CDATA or a comment inside leaves the
  // value empty.
  bool check_plain_value(const XmlNode& node) {
    // Plain text is held in the element's own value without a child node, so a single child of any
    // kind is enough to fail.
    if (node.children.empty()) return true;
    error(place_of(node),
          element_name(node.name) +
              " zawiera znaczniki, CDATA albo komentarz: menu bierze "
              "tylko sam tekst i wartość będzie pusta",
          "zapisz sam tekst; znaki < > & w tekście zapisz jako &lt; &gt; &amp;");
    return false;
  }

  // Reports but returns nothing. Callers that go on to use the value test has_outer_blanks() again
  // and leave, so one stray blank does not also produce a "not found" finding.
  void check_blanks(const XmlNode& node, std::string_view consequence) {
    if (!has_outer_blanks(node.value)) return;
    error(place_of(node),
          "wartość " + element_name(node.name) +
              " ma spacje lub końce wiersza na początku albo "
              "końcu: " +
              std::string(consequence),
          "zapisz wartość tuż przy znacznikach, bez spacji: <" + std::string(node.name) + ">" +
              shown(trimmed(node.value)) + "</" + std::string(node.name) + ">");
  }

  // For details whose text has no form to verify. The owner is tested first, because a detail that
  // stops the load gains nothing from a remark about its content.
  void check_plain_detail(const XmlNode& node, Ancestry ancestry) {
    if (check_owner(node, ancestry)) check_plain_value(node);
  }

  void check_exe(const XmlNode& node, Ancestry ancestry) {
    if (!check_owner(node, ancestry) || !check_plain_value(node)) return;
    check_blanks(node, "należą do ścieżki, więc menu nie znajdzie instalatora");
    // An empty value names no installer, and one with outer blanks has just been reported, so
    // neither is looked up on the disc.
    if (!current() || node.value.empty() || has_outer_blanks(node.value)) return;
    check_installer(node);
  }

  // The tests run from the broadest problem to the narrowest, and each except the letter case ends
  // the check. Later ones may therefore assume that the entry exists, is a file and is not known
  // to be empty.
  void check_installer(const XmlNode& node) {
    const std::string exe(node.value);
    const Place place = place_of(node);
    if (has_wildcards(exe)) {
      // For a pattern only the first match counts: no match, or a first match of size zero, gives
      // the warning.
      const auto size = context_.disc.first_match_size(exe);
      if (!size || *size <= 0) {
        warn(place,
             "żaden niepusty plik nie pasuje do " + quoted(exe) +
                 ": strona programu pokaże „brak pliku”",
             "popraw wzorzec albo podaj nazwę instalatora wprost");
      }
      // The checks below need one definite file name, so a pattern never reaches them.
      return;
    }
    // Folders are accepted by this lookup so that a path naming one gets its own message further
    // down instead of being called missing.
    const Lookup lookup = look_up(context_.disc, exe, EntryKind::AnyEntry);
    if (report_leaving_disc(place, exe, lookup)) return;
    if (lookup.presence == Presence::Missing) {
      warn(place,
           "brak instalatora " + quoted(exe) +
               ": strona programu pokaże „brak pliku”, a "
               "kliknięcie „instaluj” komunikat „Nie znalazłem pliku”",
           "skopiuj instalator na płytę albo popraw ścieżkę (względem katalogu głównego płyty)");
      return;
    }
    // The entry was found under another spelling, so the remaining checks still apply to it.
    if (lookup.presence == Presence::OtherCase) report_other_case(place, exe, lookup);
    // The lookup has shown that something exists under this name; if it is not a file, it is a
    // folder.
    if (!context_.disc.file_exists(exe)) {
      warn(place, quoted(exe) + " to folder, nie plik: strona programu pokaże „brak pliku”",
           "podaj ścieżkę pliku instalatora");
      return;
    }
    const auto size = context_.disc.first_match_size(exe);
    // Only a size known to be zero is reported; an undetermined size lets the check go on.
    if (size && *size == 0) {
      warn(place, "instalator " + quoted(exe) + " jest pusty: strona programu pokaże „brak pliku”",
           "skopiuj właściwy plik instalatora");
      return;
    }
    // The kind of program matters only for a value that the menu's link rules treat as an
    // installer to start. Other kinds of link are left alone here.
    if (pages::classify_link(exe).command == pages::LinkCommand::Installer &&
        platform::program_kind(context_.disc.resolve(exe)) == platform::ProgramKind::Unknown) {
      error(place,
            "instalator " + quoted(exe) +
                " nie jest programem (ani programem Windows „MZ”, ani "
                "skryptem „#!”, ani programem Linuksa): kliknięcie „instaluj” niczego nie uruchomi",
            "skopiuj właściwy plik instalatora");
    }
  }

  // A disc path that leaves the disc is an error wherever it stands; true when reported.
  bool report_leaving_disc(Place place, std::string_view written, const Lookup& lookup) {
    // The decision, the message and the advice all come from leaving_disc(), so this path rule
    // reads the same wherever it is applied.
    const std::optional<LeavingDisc> leaving = leaving_disc(context_.disc, written, lookup);
    if (leaving) error(place, leaving->message, leaving->fix);
    return leaving.has_value();
  }

  void report_other_case(Place place, std::string_view written, const Lookup& lookup) {
    // A warning only, after which callers carry on. It shows both spellings, the one in the
    // catalogue and the one found on the disc.
    warn(place,
         quoted(written) + " istnieje tylko jako " + "„" + lookup.found +
             "” (inna wielkość liter): menu go znajdzie, ale serwer WWW albo płyta z systemem "
             "plików rozróżniającym wielkość liter już nie",
         "ujednolić wielkość liter w katalogu i na płycie");
  }

  // A picture or other file of the program; missing is handled gracefully by the menu.
  void check_file(Place place, const std::string& disc_path, std::string_view what,
                  std::string_view consequence, const std::string& fix) {
    // The order matters: a path leading off the disc is reported as such and never tried as a
    // picture, and a missing file is not opened.
    const Lookup lookup = look_up(context_.disc, disc_path);
    if (report_leaving_disc(place, disc_path, lookup)) return;
    if (lookup.presence == Presence::Missing) {
      warn(place,
           "brak pliku " + quoted(disc_path) + " (" + std::string(what) +
               "): " + std::string(consequence),
           fix);
      return;
    }
    if (lookup.presence == Presence::OtherCase) report_other_case(place, disc_path, lookup);
    try {
      // The picture is loaded only to see whether that throws, and the result is dropped. Any
      // Error raised on the way counts as a picture that cannot be read.
      gfx::load_picture(context_.disc.resolve(disc_path), disc_path);
    } catch (const Error&) {
      warn(place,
           quoted(disc_path) + " (" + std::string(what) +
               ") nie jest obrazkiem JPEG, GIF ani "
               "BMP, który da się odczytać: strona pokaże pusty obrazek",
           "zapisz obrazek ponownie jako JPEG");
    }
  }

  void check_opis(const XmlNode& node, Ancestry ancestry) {
    if (!check_owner(node, ancestry)) return;
    // No children means plain text or nothing. An empty <opis></opis> is accepted, while bare text
    // such as <opis>abc</opis> stops the load.
    if (node.children.empty()) {
      if (node.value.empty()) return;
      stop(place_of(node),
           "opis bez sekcji CDATA: menu przerywa wczytywanie katalogu (błąd indeksu listy)",
           "zapisz opis jako <opis><![CDATA[…HTML…]]></opis>");
      return;
    }
    // There is at least one child from here on, which front() and the begin() + 1 below both need.
    const XmlNode& first = node.children.front();
    if (first.kind == XmlNodeKind::CData) {
      // Comments after the section are nothing the editor meant to show; text or markup is.
      const auto lost =
          std::find_if(node.children.begin() + 1, node.children.end(),
                       [](const XmlNode& n) { return n.kind != XmlNodeKind::Comment; });
      // Points at the first lost node only; one finding covers everything after the section.
      if (lost != node.children.end()) {
        error(place_of(*lost),
              "w <opis> po sekcji CDATA stoi jeszcze tekst albo znacznik: menu bierze tylko "
              "pierwszą sekcję CDATA, reszta przepadnie",
              "przenieś całą treść do jednej sekcji <![CDATA[…]]>");
      }
      return;
    }
    // The load survives this case, so it is an error and not a stop: the first node's value
    // becomes the description. In "<opis><b>abc</b> def</opis>" that leaves only the content of
    // <b>.
    const std::string what = first.kind == XmlNodeKind::Comment ? "komentarz"
                             : first.kind == XmlNodeKind::Text
                                 ? "tekst"
                                 : "znacznik " + element_name(first.name);
    error(place_of(first),
          "<opis> zaczyna się od: " + what + ", nie od sekcji CDATA: opisem zostanie tylko " + "„" +
              excerpt(first.value) + "”",
          "zapisz cały opis jako <opis><![CDATA[…HTML…]]></opis>");
  }

  void check_status(const XmlNode& node, Ancestry ancestry) {
    if (!check_owner(node, ancestry) || !check_plain_value(node)) return;
    check_blanks(node, "licencja musi równać się wierszowi licencje.txt co do znaku");
    // Without a licence list there is nothing to compare with. This check does not depend on the
    // catalogue's role.
    if (!context_.licences || node.value.empty() || has_outer_blanks(node.value)) return;
    const auto& licences = *context_.licences;
    // The comparison is exact, byte for byte, because the search by licence compares that way.
    if (std::find(licences.begin(), licences.end(), node.value) != licences.end()) return;
    // Looks for a line that differs only in letter case. If there is one, the advice names that
    // line alone instead of listing every licence.
    const auto similar = std::find_if(licences.begin(), licences.end(), [&](const auto& line) {
      return text::equal_ci(line, node.value);
    });
    std::string fix =
        "dopisz " + quoted(node.value) + " do cdmenu/licencje.txt albo użyj jednej z: ";
    if (similar != licences.end()) {
      fix = "napisz " + quoted(*similar) + " (wyszukiwanie rozróżnia wielkość liter)";
    } else {
      for (std::size_t i = 0; i < licences.size(); ++i) {
        fix += (i == 0 ? "" : ", ") + shown(licences[i]);
      }
    }
    warn(place_of(node),
         "licencji " + quoted(node.value) +
             " nie ma w cdmenu/licencje.txt: wyszukiwanie według "
             "licencji nigdy nie znajdzie tego programu",
         fix);
  }

  void check_wymagania(const XmlNode& node, Ancestry ancestry) {
    if (!check_owner(node, ancestry) || !check_plain_value(node)) return;
    // Findings about single requirements all carry the place of the element, since only that place
    // and the text are handed over.
    if (current()) check_requirements(context_.findings, file_, place_of(node), node.value);
  }

  void check_internet(const XmlNode& node, Ancestry ancestry) {
    if (!check_owner(node, ancestry) || !check_plain_value(node)) return;
    const std::string address(node.value);
    if (address.empty()) return;
    // Either "://" anywhere or a leading "mailto:" in any letter case counts as a scheme.
    // substr(0, 7) is valid for shorter addresses too and simply returns fewer characters.
    const bool has_scheme =
        address.find("://") != std::string::npos || text::equal_ci(address.substr(0, 7), "mailto:");
    if (!has_scheme) {
      warn(place_of(node),
           "adres " + quoted(address) +
               " nie zaczyna się od http://: odnośnik na stronie "
               "programu zostanie potraktowany jak plik na płycie",
           "napisz http://" + shown(address));
    } else if (address.find_first_of(" \"'") != std::string::npos) {
      // Tested only for an address with a scheme, so each address gets at most one of the two
      // findings.
      error(place_of(node),
            "adres " + quoted(address) +
                " zawiera spację albo cudzysłów: odnośnik na stronie "
                "programu urwie się w tym miejscu",
            "usuń spacje i cudzysłowy z adresu");
    }
  }

  void check_screenshot(const XmlNode& node, Ancestry ancestry) {
    if (!check_owner(node, ancestry) || !check_plain_value(node)) return;
    check_blanks(node, "należą do nazwy pliku, więc zrzut nie pojawi się na stronie");
    if (!current() || node.value.empty() || has_outer_blanks(node.value)) return;
    // A screenshot's name is relative to its program's folder, unlike the path in <exe>, which is
    // looked up from the disc's root. With the folder "programy\\abc" and the value "1.jpg" the
    // file sought is "programy\\abc\\1.jpg".
    check_file(place_of(node), join_disc(program_.sciezka, node.value), "zrzut ekranu",
               "strona programu pominie ten zrzut",
               "dodaj plik do folderu " + shown(program_.sciezka) + " albo popraw nazwę");
  }

  CheckContext& context_;
  std::string file_;
  CatalogueRole role_;
  // Counts each <grupa> reached so far, including one nested in another.
  int categories_ = 0;
  // Needed beside program_, which is not cleared when a new category opens.
  bool has_program_in_category_ = false;
  std::string last_category_name_;
  // The latest <program> read, replaced as a whole by check_program(). Details are attached to it
  // even when they stand outside its tags.
  struct {
    std::string nazwa;
    std::string sciezka;
    Place place;
  } program_;
  // Gains a list in check_grupa() and an entry in check_program(), so the last list always belongs
  // to the latest category.
  std::vector<std::vector<ProgramPlace>> programs_;
  // Set by stop() and never cleared; one reason is enough to explain why the loader fails.
  bool stops_load_ = false;
};

// A new element needs an entry here, its name in kKnownElements and the new size at each place
// that states it. A size larger than the list would leave entries with an empty name and a null
// method.
const std::array<CatalogueWalk::NodeCheck, 11> CatalogueWalk::kChecks = {{
    {"cd", &CatalogueWalk::check_cd},
    {"grupa", &CatalogueWalk::check_grupa},
    {"program", &CatalogueWalk::check_program},
    {"exe", &CatalogueWalk::check_exe},
    {"zajawka", &CatalogueWalk::check_plain_detail},
    {"opis", &CatalogueWalk::check_opis},
    {"status", &CatalogueWalk::check_status},
    {"wymagania", &CatalogueWalk::check_wymagania},
    {"internet", &CatalogueWalk::check_internet},
    {"producent", &CatalogueWalk::check_plain_detail},
    {"screenshot", &CatalogueWalk::check_screenshot},
}};

// The menu's own loader, as a last word: whatever stops it that the walk did not explain,
// at the place the load names.
void load_as_the_menu_does(CheckContext& context, const std::string& file,
                           std::string_view disc_file, bool explained) {
  // A model made just for this attempt and then dropped; only an error thrown during the load is
  // of interest.
  DiscModel model(context.disc);
  try {
    catalogue::load_catalogue(model, disc_file);
  } catch (const Error& e) {
    // The walk has already reported a stop, with its own advice, so the loader's wording would
    // only repeat it.
    if (explained) return;
    // If the error carries no place, the finding applies to the file as a whole.
    const catalogue::CataloguePlace* at = catalogue::load_error_place(e);
    context.findings.error(file, at ? Place{at->line(), at->column()} : Place{},
                           "menu przerywa wczytywanie katalogu: " + shown(e.text()),
                           "popraw katalog w miejscu, którego dotyczy komunikat");
  }
}

// What follows the root's end tag is never read: a category or program there is lost.
void check_after_root(CheckContext& context, const std::string& file,
                      const catalogue::XmlDocument& document) {
  // Line zero means that nothing was found after the root.
  if (document.trailing_line == 0) return;
  context.findings.error(file, {document.trailing_line, document.trailing_column},
                         "treść po znaczniku zamykającym " + element_name(document.root.name) +
                             ": menu kończy czytanie katalogu na nim i tę treść pominie",
                         "przenieś ją przed </" + shown(document.root.name) +
                             "> albo usuń (po nim mogą stać tylko komentarze)");
}

// One numeric character reference "&#N;" or "&#xH;" at `at` (which holds "&#"), as the
// reader takes it: its length and number, or nothing when the reader keeps it as written.
struct NumericReference {
  // Counted from the "&" through the ";", so "&#65;" has length 5 and number 65.
  std::size_t length = 0;
  std::uint32_t number = 0;
};

std::optional<NumericReference> numeric_reference(std::string_view bytes, std::size_t at) {
  std::size_t p = at + 2;
  // Only a small x marks a hexadecimal number. In "&#X41;" the X is no decimal digit, so the
  // reference is rejected.
  const bool hex = p < bytes.size() && bytes[p] == 'x';
  if (hex) ++p;
  const std::size_t digits = p;
  std::uint32_t number = 0;
  for (; p < bytes.size(); ++p) {
    const char c = bytes[p];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    // Capped just above the last Unicode character, 0x10FFFF, so a long run of digits cannot
    // overflow: the largest next step is 0x110000 * 16 + 15, well inside 32 bits.
    number = std::min<std::uint32_t>(number * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                     0x110000);
  }
  // Rejects a reference without digits, such as "&#;", and one not closed by a semicolon.
  if (p == digits || p >= bytes.size() || bytes[p] != ';') return std::nullopt;
  return NumericReference{p + 1 - at, number};
}

// Numeric references in texts and attribute values (CDATA sections and comments are taken
// as written, so HTML there decodes its own): one that gives a zero byte cuts the page short
// where it stands, and one naming a character Windows-1250 lacks shows as the reader's "?".
void check_numeric_references(CheckContext& context, const std::string& file,
                              std::string_view bytes) {
  // Works on the raw bytes, so the message can quote the reference exactly as written and the
  // place is worked out from its offset.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.compare(i, 4, "<!--") == 0 || bytes.compare(i, 9, "<![CDATA[") == 0) {
      // The third character tells the two openings apart: "-" in a comment, "[" in a CDATA
      // section.
      const std::size_t close = bytes.find(bytes[i + 2] == '-' ? "-->" : "]]>", i + 4);
      if (close == std::string_view::npos) return;
      // Lands on the last character of the three-character ending, and the loop's own step moves
      // past it.
      i = close + 2;
      continue;
    }
    if (bytes.compare(i, 2, "&#") != 0) continue;
    const std::optional<NumericReference> reference = numeric_reference(bytes, i);
    if (!reference) continue;
    const std::string written(bytes.substr(i, reference->length));
    // The "?" is taken as a substitute only for numbers above 0xFF, because "&#63;" names the
    // question mark itself and must not be reported.
    const char byte = catalogue::numeric_reference_byte(reference->number);
    if (byte == '\0') {
      context.findings.error(file, place_at(bytes, i),
                             "odwołanie „" + written +
                                 "” daje bajt zerowy: strona z tym tekstem urwie się w tym miejscu",
                             "usuń „" + written + "”");
    } else if (reference->number > 0xFF && byte == '?') {
      // Sixteen bytes are plenty: the number is capped, so the longest text is "U+110000".
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(reference->number));
      context.findings.warning(file, place_at(bytes, i),
                               "znaku „" + written + "” (" + code +
                                   ") nie ma w Windows-1250: menu pokaże w jego miejscu „?”",
                               "wpisz znak, który ma Windows-1250 (polskie litery, „ ” – …), "
                               "albo opisz go słowami");
    }
    // Stops on the semicolon; the loop's step then goes to the next character.
    i += reference->length - 1;
  }
}

}  // namespace

// The report's `read` stays false and its program lists stay empty when the file cannot be read or
// is not well-formed XML. A catalogue that parses but would stop the menu's load still counts as
// read.
CatalogueReport check_catalogue(CheckContext& context, std::string_view disc_file,
                                CatalogueRole role) {
  CatalogueReport report;
  const std::string file = display_path(context.disc, disc_file);
  std::string bytes;
  try {
    bytes = context.disc.read_file(disc_file);
  } catch (const Error& e) {
    context.findings.error(file, {}, "nie da się odczytać pliku: " + shown(e.text()),
                           "sprawdź prawa dostępu do pliku");
    return report;
  }
  // Comes before parsing, so encoding problems are reported even for a file whose XML is broken.
  check_encoding(context.findings, file, bytes, LeadingBom::Skipped);
  catalogue::XmlDocument document;
  try {
    document = catalogue::read_xml_document(bytes);
  } catch (const FormatError& e) {
    context.findings.error(file, {e.line(), e.column()},
                           "błąd XML: " + shown(e.fault()) + "; menu nie wczyta katalogu",
                           "popraw zapis w tym miejscu: znaczniki domknięte w tej samej "
                           "kolejności, wartości atrybutów w cudzysłowach");
    return report;
  }
  report.read = true;
  check_after_root(context, file, document);
  check_numeric_references(context, file, bytes);
  CatalogueWalk walk(context, file, role);
  walk.walk(document.root);
  // Must follow the walk, whose verdict decides whether the loader's error is still news.
  load_as_the_menu_does(context, file, disc_file, walk.found_load_stop());
  // Taken last, since it empties the walk's lists.
  report.programs = std::move(walk).programs();
  return report;
}

}  // namespace cdmenu::tool
