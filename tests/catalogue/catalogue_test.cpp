/*
 * Writes small XML catalogues into a temporary disc folder, runs load_catalogue on them and checks
 * what the load leaves behind: the category and program model, the composed pictures, the messages
 * and the error thrown. The loader talks only to a host, so FakeHost supplies the disc and the
 * layout numbers and records each call in public fields that the tests read afterwards. One host
 * can take several loads in a row, since a load that finds its file starts by emptying the old
 * model and pictures. The later tests compare two hosts on the same XML: file checks asked at once
 * against deferred ones, and a whole model against one made for searching.
 */
#include "catalogue/catalogue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <typeinfo>

#include "platform/disc_fs.hpp"
#include "support/temp_disc.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"

namespace cdmenu::catalogue {
namespace {

namespace fs = std::filesystem;
using test_support::TempDisc;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the host was asked to draw for one category. The label is kept apart from the category's
// name because the two can differ: with kolor before nazwa the label is empty.
struct Picture {
  std::string category;
  std::string label;
  std::uint32_t kolor;
  bool operator==(const Picture&) const = default;
};

// Lets a failed comparison print a readable picture, and gives searched_part its text for
// comparing two hosts. The stream is put back to decimal because std::hex stays in force for later
// numbers.
std::ostream& operator<<(std::ostream& out, const Picture& p) {
  return out << "Picture{" << p.category << ", \"" << p.label << "\", " << std::hex << p.kolor
             << std::dec << "}";
}

// A host whose font is ten pixels a byte, so row heights follow from name lengths.
class FakeHost : public CatalogueHost {
 public:
  explicit FakeHost(const std::string& root) : disc_(root) {}

  const platform::DiscFs& disc() const override { return disc_; }
  std::vector<kategoria>& categories() override { return categories_; }
  void set_issue_label(const std::string& label) override { issue_label = label; }
  void set_caption(const std::string& text) override { caption = text; }
  // Counted rather than flagged, so a test can tell one reset per load from two, and a stopped
  // load from a finished one.
  void reset_selection() override { ++selection_resets; }
  void show_message(const std::string& text) override { messages.push_back(text); }
  int name_width(std::string_view name) override { return 10 * static_cast<int>(name.size()); }
  int list_panel_width() const override { return 190; }
  int row_unit() const override { return 18; }
  // The loader calls this, not the tests, so `pictures` describes just the latest load even when a
  // test reuses the host.
  void clear_category_pictures() override { pictures.clear(); }
  // Copies the name and colour as they are at the time of the call; a change to the category after
  // it would not show in the record.
  void compose_category_pictures(const kategoria& c, std::string_view label) override {
    pictures.push_back({c.nazwa, std::string(label), c.kolor});
  }
  FileChecks* later_file_checks() override { return later; }
  ModelFields model_fields() const override { return fields; }

  std::vector<kategoria> categories_;
  std::string issue_label = "old label";
  std::string caption = "CD menu";
  int selection_resets = 0;
  std::vector<std::string> messages;
  std::vector<Picture> pictures;
  FileChecks* later = nullptr;  // where the load writes its file checks; none: asked at once
  ModelFields fields = ModelFields::All;

 private:
  platform::DiscFs disc_;
};

class CatalogueTest : public ::testing::Test {
 protected:
  // Loads `xml` as cdmenu\index.xml.
  void load(std::string_view xml) {
    disc_.write("cdmenu/index.xml", xml);
    // A failed ASSERT leaves only this helper, and the calling test runs on. An exception from the
    // load is not caught here and fails the test.
    ASSERT_TRUE(load_catalogue(host_, "cdmenu\\index.xml"));
  }
  const std::vector<kategoria>& categories() const { return host_.categories_; }
  // Uses at(), so a model shorter than a test expects throws and fails the test instead of reading
  // past the end.
  const element& program(std::size_t c, std::size_t e) const {
    return host_.categories_.at(c).elements.at(e);
  }

  // Must stay declared before host_, whose initializer reads disc_.root(); members are built in
  // declaration order.
  TempDisc disc_;
  FakeHost host_{disc_.root()};
};

// A program that follows the closing tag of a category still belongs to the last category opened,
// so B2 and B3 join B1 in the second one.
TEST_F(CatalogueTest, CategoriesAndProgramsInDocumentOrder) {
  load(R"(<?xml version="1.0" encoding="windows-1250"?>
<cd wydanie="12/2026" nazwa="Magazyn CD">
  <grupa nazwa="Grafika" kolor="255">
    <program nazwa="A1"/><program nazwa="A2"/><program nazwa="Program o nazwie dlugiej"/>
  </grupa>
  <grupa nazwa="Dzwiek" kolor="$FF0000">
    <program nazwa="B1"/>
  </grupa>
  <program nazwa="B2 after the end of its category"/>
  <program nazwa="B3"/>
</cd>)");
  EXPECT_EQ(host_.issue_label, "12/2026");
  EXPECT_EQ(host_.caption, "Magazyn CD");
  ASSERT_EQ(categories().size(), 2u);
  EXPECT_EQ(categories()[0].nazwa, "Grafika");
  EXPECT_EQ(categories()[0].kolor, 0xFFFF0000u);
  EXPECT_EQ(categories()[1].kolor, 0xFF0000FFu);
  EXPECT_EQ(categories()[0].button_width, 91);
  ASSERT_EQ(categories()[0].elements.size(), 3u);
  ASSERT_EQ(categories()[1].elements.size(), 3u);
  EXPECT_EQ(program(1, 1).nazwa, "B2 after the end of its category");
  // The names are 2, 2 and 24 bytes, so 20, 20 and 240 pixels wide. The last passes the 160 pixel
  // limit and takes two units of 18, giving 72. In the second category the long name is the middle
  // one.
  EXPECT_EQ(categories()[0].list_height, 18 + 18 + 36);
  EXPECT_EQ(categories()[1].list_height, 18 + 36 + 18);
  EXPECT_EQ(host_.selection_resets, 1);
  EXPECT_THAT(host_.pictures, ElementsAre(Picture{"Grafika", "Grafika", 0xFFFF0000u},
                                          Picture{"Dzwiek", "Dzwiek", 0xFF0000FFu}));
}

// The limit is the host's panel width of 190 less 30, so 160. Fifteen bytes make 150 pixels and
// one row; sixteen make exactly 160 and already take two, so the limit itself counts as too wide.
TEST_F(CatalogueTest, RowHeightChangesAtTheListWidthLessThirty) {
  load(R"(<cd><grupa nazwa="g" kolor="0">
    <program nazwa="123456789012345"/><program nazwa="1234567890123456"/><program/>
  </grupa></cd>)");
  EXPECT_EQ(program(0, 0).row_height, 18);  // 150 pixels
  EXPECT_EQ(program(0, 1).row_height, 36);  // exactly 160 pixels
  EXPECT_EQ(program(0, 2).row_height, 18);  // no name at all
}

// Attributes act in the order they are written. A `hit` looks for ikona.jpg in the folder known so
// far, so with `hit` first the folder part is still empty and the disc root is searched.
TEST_F(CatalogueTest, AttributeOrderMatters) {
  disc_.write("ikona.jpg", "x");  // at the disc root: found only with an empty folder part
  disc_.write("prog/ikona.jpg", "x");
  load(R"(<cd><grupa kolor="255" nazwa="Late name">
    <program hit="1" sciezka="prog" nazwa="hit first"/>
    <program sciezka="prog" hit="1" nazwa="folder first"/>
    <program sciezka="elsewhere" hit="0"/>
  </grupa></cd>)");
  EXPECT_EQ(categories()[0].nazwa, "Late name");
  // The label is the name as it stood when kolor was read, here empty. The picture's category
  // already has its full name, so the picture is composed only after the attributes have been
  // read.
  EXPECT_THAT(host_.pictures, ElementsAre(Picture{"Late name", "", 0xFFFF0000u}));
  EXPECT_TRUE(program(0, 0).has_icon);  // the root's icon, tested before the folder was known
  EXPECT_TRUE(program(0, 1).has_icon);
  EXPECT_FALSE(program(0, 2).has_icon);
  EXPECT_FALSE(program(0, 2).hit);
}

TEST_F(CatalogueTest, HitValues) {
  // Any number other than zero is a hit, with $ marking hexadecimal and leading spaces accepted. A
  // trailing space is not: "1 " is a conversion error in the failure cases further down.
  const std::pair<std::string, bool> cases[] = {{"0", false},  {"2", true},   {"-1", true},
                                                {"$10", true}, {"  1", true}, {"$0", false}};
  for (const auto& [value, hit] : cases) {
    load("<cd><grupa nazwa=\"g\" kolor=\"0\"><program hit=\"" + value + "\"/></grupa></cd>");
    EXPECT_EQ(program(0, 0).hit, hit) << value;
  }
}

TEST_F(CatalogueTest, ColourNumbers) {
  // The lowest byte is red and the third is blue, the reverse of the ARGB result. $0080FF has FF
  // as red, 80 as green and 00 as blue, giving 0xFFFF8000. The top byte of $7F00FF00 is dropped
  // and alpha is FF. Values with the top bit set are not split this way: $80000005 would give
  // 0xFF050000 but gives white, and -1 would give white but gives black.
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"255", 0xFFFF0000u},       {"$FF", 0xFFFF0000u},      {"$0080FF", 0xFFFF8000u},
      {"$FF0000", 0xFF0000FFu},   {"16777215", 0xFFFFFFFFu}, {"$7F00FF00", 0xFF00FF00u},
      {"$80000005", 0xFFFFFFFFu},  // a system colour: the window background
      {"$80000008", 0xFF000000u}, {"-1", 0xFF000000u},
  };
  for (const auto& [value, argb] : cases) {
    load("<cd><grupa nazwa=\"g\" kolor=\"" + value + "\"/></cd>");
    EXPECT_EQ(categories()[0].kolor, argb) << value;
  }
}

// Each category gets exactly one picture, even with no attributes or with two colours, where the
// last one wins. Without that, pictures and categories would no longer match by position. A
// category without a colour is opaque black.
TEST_F(CatalogueTest, CategoriesWithoutNameOrColourKeepThePicturesInStep) {
  load(R"(<cd><grupa/><grupa nazwa="two colours" kolor="255" kolor="$FF0000"/>
           <grupa nazwa="none"/><program nazwa="p"/></cd>)");
  ASSERT_EQ(categories().size(), 3u);
  EXPECT_EQ(categories()[0].nazwa, "");
  EXPECT_EQ(categories()[0].kolor, 0xFF000000u);
  EXPECT_EQ(categories()[1].kolor, 0xFF0000FFu);
  EXPECT_EQ(categories()[2].elements.size(), 1u);
  EXPECT_THAT(host_.pictures, ElementsAre(Picture{"", "", 0xFF000000u},
                                          Picture{"two colours", "two colours", 0xFF0000FFu},
                                          Picture{"none", "none", 0xFF000000u}));
}

TEST_F(CatalogueTest, InstallerSizeBySearch) {
  disc_.write("p/setup.exe", std::string(1234, 'x'));
  disc_.write("p/empty.exe", "");
  // Written before a-first.bin, so the order of creation would pick the wrong file for the pattern
  // below.
  disc_.write("p/b-second.bin", std::string(7, 'x'));
  disc_.write("p/a-first.bin", std::string(5, 'x'));
  disc_.mkdir("p/folder");
  load(R"(<cd><grupa nazwa="g" kolor="0"><program>
    <exe>p\setup.exe</exe></program><program>
    <exe>p\empty.exe</exe></program><program>
    <exe>p\missing.exe</exe></program><program>
    <exe>p\*.bin</exe></program><program>
    <exe>p\folder</exe></program><program>
    <exe>P\SETUP.EXE</exe></program><program/>
  </grupa></cd>)");
  // One size per program, in order. An empty file, a missing one, a folder and a program without
  // <exe> all give -1. The pattern p\*.bin takes a-first.bin with 5 bytes, and P\SETUP.EXE finds
  // the lower-case file with 1234.
  const std::int64_t sizes[] = {1234, -1, -1, 5, -1, 1234, -1};
  for (std::size_t e = 0; e < std::size(sizes); ++e) {
    EXPECT_EQ(program(0, e).exe_size, sizes[e]) << program(0, e);
  }
  // The path is kept as written in the catalogue, backslash included, and not replaced by the name
  // found on the disc.
  EXPECT_EQ(program(0, 0).exe, "p\\setup.exe");
}

TEST_F(CatalogueTest, TextDetailsAndScreenshots) {
  disc_.write("p/ekran.jpg", "x");
  load(R"(<cd><grupa nazwa="g" kolor="0"><program sciezka="p" wersja="1.0">
    <zajawka> Teaser &amp; more </zajawka><status>freeware</status>
    <wymagania>XP;;256</wymagania><internet>www.example.pl</internet>
    <producent>Firma</producent>
    <screenshot>ekran.jpg</screenshot><screenshot>brak.jpg</screenshot>
    <screenshot>ekran.jpg</screenshot>
  </program></grupa></cd>)");
  const element& p = program(0, 0);
  EXPECT_EQ(p.wersja, "1.0");
  // Entities are decoded, but the spaces at both ends are kept.
  EXPECT_EQ(p.zajawka, " Teaser & more ");
  EXPECT_EQ(p.status, "freeware");
  EXPECT_EQ(p.wymagania, "XP;;256");
  EXPECT_EQ(p.internet, "www.example.pl");
  EXPECT_EQ(p.producent, "Firma");
  // Screenshots are looked up in the program's folder. brak.jpg is not there and is dropped, while
  // a repeated name stays repeated.
  EXPECT_THAT(p.screenshots, ElementsAre("ekran.jpg", "ekran.jpg"));
}

// Every file fact of a model, one line per program.
std::string file_facts(const std::vector<kategoria>& categories) {
  std::string out;
  for (const kategoria& category : categories) {
    for (const element& e : category.elements) {
      // has_icon prints as 0 or 1, and an installer that was not found as -1, so two models can be
      // compared as plain text.
      out += e.nazwa + ": icon " + std::to_string(e.has_icon) + ", installer " +
             std::to_string(e.exe_size) + ", screenshots";
      for (const std::string& name : e.screenshots) out += " " + name;
      out += "\n";
    }
  }
  return out;
}

// File checks written down and answered later give the model that asking them at once gives,
// whatever order the catalogue puts things in: a folder read after `hit`, two `hit`s, two
// installers, screenshots missing or repeated, a program whose `hit` stops the load.
TEST_F(CatalogueTest, FileChecksAnsweredLaterGiveTheSameModel) {
  disc_.write("ikona.jpg", "x");
  disc_.write("p/ikona.jpg", "x");
  disc_.write("p/setup.exe", std::string(300, 'x'));
  disc_.write("p/a.jpg", "x");
  disc_.write("q/big.exe", std::string(40, 'x'));
  disc_.write("q/b.jpg", "x");
  // Ends inside the second category, so that the loop below can either close it or add a program
  // that stops the load first.
  const std::string body = R"(<cd><grupa nazwa="g" kolor="0">
    <program nazwa="hit first" hit="1" sciezka="p"><exe>p\setup.exe</exe></program>
    <program nazwa="folder first" sciezka="p" hit="1" hit="0" sciezka="q">
      <screenshot>a.jpg</screenshot><screenshot>b.jpg</screenshot>
      <screenshot>a.jpg</screenshot><exe>p\setup.exe</exe><exe>q\*.EXE</exe></program>
    <program nazwa="no folder, no files"><screenshot>a.jpg</screenshot><exe>q</exe></program>
  </grupa><grupa nazwa="h" kolor="0"><program nazwa="later folder" sciezka="q" hit="2">
      <exe>p\brak.exe</exe><screenshot>b.jpg</screenshot><screenshot>brak.jpg</screenshot>
    </program>)";
  // The first icon is the root's, because `hit` comes before the folder. In the second program
  // hit="1" finds p\ikona.jpg and the later hit="0" does not take it back; the folder then becomes
  // q, which has b.jpg but not a.jpg, and the second <exe> replaces 300 with the 40 bytes of
  // big.exe. The third names a folder as its installer. The fourth looks in q, where there is no
  // icon.
  const std::string facts =
      "hit first: icon 1, installer 300, screenshots\n"
      "folder first: icon 1, installer 40, screenshots b.jpg\n"
      "no folder, no files: icon 0, installer -1, screenshots\n"
      "later folder: icon 0, installer -1, screenshots b.jpg\n";
  // Only a conversion error is expected and swallowed; any other error escapes and fails the test.
  const auto load_into = [&](FakeHost& host) {
    try {
      load_catalogue(host, "cdmenu\\index.xml");
    } catch (const ConversionError&) {
      // The program being read is dropped; what was completed stays, with its files.
    }
  };
  // Both endings must give the same facts: the program with hit="tak" is dropped whole, so neither
  // it nor a check noted for it may show up in the result.
  for (const std::string& xml :
       {body + "</grupa></cd>",
        body + "<program nazwa=\"stops\" sciezka=\"p\" hit=\"tak\"/></grupa></cd>"}) {
    disc_.write("cdmenu/index.xml", xml);
    FakeHost at_once(disc_.root());
    load_into(at_once);
    EXPECT_EQ(file_facts(at_once.categories_), facts) << xml;

    // Made anew on each pass, so checks noted for one catalogue cannot be answered into the model
    // of the next.
    FileChecks later;
    FakeHost deferring(disc_.root());
    deferring.later = &later;
    load_into(deferring);
    EXPECT_EQ(file_facts(deferring.categories_),
              "hit first: icon 0, installer -1, screenshots\n"
              "folder first: icon 0, installer -1, screenshots\n"
              "no folder, no files: icon 0, installer -1, screenshots\n"
              "later folder: icon 0, installer -1, screenshots\n")
        << "nothing is asked before the answers";
    // The answers are written into the model passed in, so this has to be the one the same load
    // filled.
    later.answer(deferring.disc(), deferring.categories_);
    EXPECT_EQ(file_facts(deferring.categories_), facts) << xml;
  }
}

TEST_F(CatalogueTest, DescriptionComesFromTheFirstChild) {
  // The file exists, so the empty screenshot list below comes from dropping the description's
  // children and not from a failed lookup.
  disc_.write("p/ekran.jpg", "x");
  load(R"(<cd><grupa nazwa="g" kolor="0">
    <program sciezka="p"><opis>
      <![CDATA[<b>HTML</b> &amp; as is]]> and more text
      <screenshot>ekran.jpg</screenshot></opis></program>
    <program><opis><!--from a comment--><![CDATA[ignored]]></opis></program>
    <program><opis></opis></program>
    <program><opis><![CDATA[]]><!--second--></opis></program>
  </grupa></cd>)");
  // The white space before the CDATA section does not count as the first child. CDATA is taken
  // raw, so &amp; stays undecoded, and the text after it is left out.
  EXPECT_EQ(program(0, 0).opis, "<b>HTML</b> &amp; as is");
  EXPECT_THAT(program(0, 0).screenshots, IsEmpty());  // the description's children are dropped
  EXPECT_EQ(program(0, 1).opis, "from a comment");
  EXPECT_EQ(program(0, 2).opis, "");
  // An empty CDATA section is still the first child, so the comment after it is not used instead.
  EXPECT_EQ(program(0, 3).opis, "");
}

// Names are matched by case: <Program> and <Exe> are unknown and do nothing themselves, but their
// children are still read, which is how the category inside <Program> is found. The <zajawka>
// stands beside the program, not in it, and goes to the last program of the category.
TEST_F(CatalogueTest, UnknownNamesAreWalkedThrough) {
  load(R"(<katalog wydanie="ignored"><Program nazwa="not a program"><grupa nazwa="g" kolor="0">
    <program nazwa="p"/><Exe>x</Exe><zajawka>inside</zajawka></grupa></Program></katalog>)");
  EXPECT_EQ(host_.issue_label, "old label");  // the root is not `cd`
  EXPECT_EQ(host_.caption, "CD menu");
  ASSERT_EQ(categories().size(), 1u);
  ASSERT_EQ(categories()[0].elements.size(), 1u);
  EXPECT_EQ(program(0, 0).exe, "");
  EXPECT_EQ(program(0, 0).zajawka, "inside");
}

TEST_F(CatalogueTest, MissingFileLeavesTheModelAlone) {
  // Gives the failed load below something to lose: a category, a picture and one selection reset,
  // which must all still be there afterwards.
  load(R"(<cd wydanie="1"><grupa nazwa="g" kolor="0"/></cd>)");
  EXPECT_FALSE(load_catalogue(host_, "cdmenu\\archiwum\\brak.xml"));
  EXPECT_THAT(host_.messages,
              ElementsAre(text::from_utf8("Nie znalazłem pliku cdmenu\\archiwum\\brak.xml")));
  EXPECT_EQ(categories().size(), 1u);
  EXPECT_EQ(host_.pictures.size(), 1u);
  EXPECT_EQ(host_.selection_resets, 1);
}

// What a failed load leaves: the model as far as it was completed, no selection reset.
TEST_F(CatalogueTest, FailuresKeepWhatWasCompleted) {
  // Builds the check for one case. The value is captured by copy because the check is called long
  // after this function has returned.
  const auto throws_conversion = [](std::string value) {
    return [value](const Error& e) {
      const auto* c = dynamic_cast<const ConversionError*>(&e);
      ASSERT_NE(c, nullptr) << e.what();
      EXPECT_EQ(c->value(), value);
    };
  };
  const auto throws_list_index = [](const Error& e) {
    EXPECT_NE(dynamic_cast<const ListIndexError*>(&e), nullptr) << e.what();
  };
  const auto throws_syntax = [](const Error& e) {
    EXPECT_NE(dynamic_cast<const XmlSyntaxError*>(&e), nullptr) << e.what();
  };
  // What is left after the error: the number of categories, which is also the number of pictures,
  // and the number of programs in the last category, compared only when there is one.
  struct Failure {
    std::string xml;
    std::size_t categories;
    std::size_t programs_in_last;
    std::function<void(const Error&)> check;
  };
  // A bad attribute drops the node it belongs to: hit="1 " leaves one program of two, and
  // kolor="red" leaves only category a. An error in a child such as <opis> comes after the program
  // was added, so that program stays. The XML error in the last case leaves nothing, because the
  // text is parsed before the first category is added.
  const Failure failures[] = {
      {R"(<cd><grupa nazwa="a" kolor="0"><program/><program hit="1 "/></grupa></cd>)", 1, 1,
       throws_conversion("1 ")},
      {R"(<cd><grupa nazwa="a" kolor="0"/><grupa nazwa="b" kolor="red"/></cd>)", 1, 0,
       throws_conversion("red")},
      {R"(<cd><program nazwa="before any category"/></cd>)", 0, 0, throws_list_index},
      {R"(<cd><grupa nazwa="a" kolor="0"><exe>x.exe</exe></grupa></cd>)", 1, 0, throws_list_index},
      {R"(<cd><grupa nazwa="a" kolor="0"><program><opis>plain</opis></program></grupa></cd>)", 1, 1,
       throws_list_index},
      {R"(<cd><grupa nazwa="a" kolor="0"><program><opis> </opis></program></grupa></cd>)", 1, 1,
       throws_list_index},
      {R"(<cd><grupa nazwa="a" kolor="0"></grupa></cd)", 0, 0, throws_syntax},
  };
  for (const Failure& f : failures) {
    // Five old categories show that a failing load still empties the model first. The pictures are
    // not cleared here, so their count below shows the same for them.
    host_.categories_.assign(5, kategoria{});
    host_.selection_resets = 0;
    disc_.write("cdmenu/index.xml", f.xml);
    try {
      load_catalogue(host_, "cdmenu\\index.xml");
      ADD_FAILURE() << "no error for " << f.xml;
    } catch (const Error& e) {
      f.check(e);
    }
    EXPECT_EQ(categories().size(), f.categories) << f.xml;
    if (!categories().empty()) {
      EXPECT_EQ(categories().back().elements.size(), f.programs_in_last) << f.xml;
    }
    EXPECT_EQ(host_.pictures.size(), f.categories) << f.xml;
    EXPECT_EQ(host_.selection_resets, 0) << f.xml;
  }
}

// A load that stops names the node or attribute it was reading, while the error keeps its own
// type and text for the menu's error box. A detail before the first program of a later
// category stops there just as in the first category; it never goes to the program before.
TEST_F(CatalogueTest, LoadErrorsCarryTheirPlace) {
  // The line and column expected for the node or attribute being read, both counted from 1.
  struct Case {
    std::string xml;
    int line;
    int column;
    bool conversion;  // else a list-index error
  };
  // In the second case \r\n counts as one line break, and <grupa, a space, nazwa="a" and two
  // spaces fill 18 columns, so kolor starts at 19. In the last case the tab before <opis> counts
  // as one column. The cases with two categories have a program in the first, which a stray detail
  // in the second must not reach.
  const Case cases[] = {
      {"<cd>\n<grupa nazwa=\"a\" kolor=\"0\">\n  <program nazwa=\"p\"\n   "
       "hit=\"tak\"/></grupa></cd>",
       4, 4, true},
      {"<cd>\r\n<grupa nazwa=\"a\"  kolor=\"#FF0000\"/></cd>", 2, 19, true},
      {"<cd>\n  <program nazwa=\"x\"/></cd>", 2, 3, false},
      {"<cd><grupa nazwa=\"a\" kolor=\"0\">\n <status>x</status><program/></grupa></cd>", 2, 2,
       false},
      {"<cd><grupa nazwa=\"a\" kolor=\"0\"><program/></grupa>\n"
       "<grupa nazwa=\"b\" kolor=\"0\">\n  <zajawka>x</zajawka><program/></grupa></cd>",
       3, 3, false},
      {"<cd><grupa nazwa=\"a\" kolor=\"0\"><program/></grupa>\n"
       "<grupa nazwa=\"b\" kolor=\"0\">\n  <exe>x.exe</exe></grupa></cd>",
       3, 3, false},
      {"<cd><grupa nazwa=\"a\" "
       "kolor=\"0\"><program>\n\n\t<opis>plain</opis></program></grupa></cd>",
       3, 2, false},
  };
  for (const Case& c : cases) {
    disc_.write("cdmenu/index.xml", c.xml);
    try {
      load_catalogue(host_, "cdmenu\\index.xml");
      ADD_FAILURE() << "no error for " << c.xml;
    } catch (const Error& e) {
      const CataloguePlace* place = load_error_place(e);
      // An ASSERT, because the next lines read through the pointer, which is null for an error
      // that carries no place.
      ASSERT_NE(place, nullptr) << c.xml;
      EXPECT_EQ(place->line(), c.line) << c.xml;
      EXPECT_EQ(place->column(), c.column) << c.xml;
      // With the check below, shows that attaching a place did not change the error's type: it is
      // exactly one of the two.
      EXPECT_EQ(dynamic_cast<const ConversionError*>(&e) != nullptr, c.conversion) << c.xml;
      EXPECT_EQ(dynamic_cast<const ListIndexError*>(&e) != nullptr, !c.conversion) << c.xml;
    }
    // Nothing is ever filed under the previous category's program.
    for (const kategoria& k : categories()) {
      for (const element& e : k.elements) {
        EXPECT_EQ(e.zajawka, "") << c.xml;
        EXPECT_EQ(e.exe, "") << c.xml;
      }
    }
  }
}

// What a load leaves that a search reads, and how it ended.
std::string searched_part(const FakeHost& host, const std::string& ending) {
  std::ostringstream out;
  // The ending is part of the text, so two loads that leave equal models but stop differently
  // still compare as different. File facts, row heights and the other details are left out on
  // purpose: the two kinds of load may differ in them.
  out << ending << "\nlabel " << host.issue_label << ", caption " << host.caption << ", resets "
      << host.selection_resets;
  for (const Picture& picture : host.pictures) out << "\n" << picture;
  for (const kategoria& k : host.categories_) {
    out << "\n" << k.nazwa << " " << std::hex << k.kolor << std::dec << " " << k.elements.size();
    for (const element& e : k.elements) {
      out << "\n  " << e.nazwa << "|" << e.zajawka << "|" << e.opis << "|" << e.status << "|"
          << e.hit;
    }
  }
  return out.str();
}

// Turns the outcome into text, for instance one ending in "at 4:4". typeid on the reference gives
// the error's actual type, not Error, so a change of type shows even when the message is the same.
// An error without a place ends in a dash.
std::string load_ending(FakeHost& host) {
  try {
    return load_catalogue(host, "cdmenu\\index.xml") ? "loaded" : "missing";
  } catch (const Error& e) {
    const CataloguePlace* place = load_error_place(e);
    return std::string("stopped: ") + typeid(e).name() + " " + e.what() + " at " +
           (place ? std::to_string(place->line()) + ":" + std::to_string(place->column()) : "-");
  }
}

// A model made only to be searched holds what a search reads exactly as a whole load leaves
// it, and nothing else; the load stops where, and as, a whole load stops.
TEST(ModelForSearching, HoldsWhatASearchReadsAndStopsWhereAWholeLoadStops) {
  TempDisc disc;
  disc.write("p/ikona.jpg", "x");
  disc.write("p/setup.exe", "MZ");
  disc.write("p/a.jpg", "x");
  const std::string whole_catalogue = R"(<cd wydanie="3" nazwa="Numer 3">
    <grupa kolor="255" nazwa="Grafika"><program nazwa="GIMP" sciezka="p" hit="1" wersja="2.10">
      <exe>p\setup.exe</exe><zajawka>edytor</zajawka><status>GPL</status>
      <opis><![CDATA[<b>opis</b>]]></opis><wymagania>XP</wymagania><internet>http://x</internet>
      <producent>GNU</producent><screenshot>a.jpg</screenshot></program>
      <program nazwa="Bardzo dluga nazwa programu do dwoch wierszy"><status>demo</status></program>
    </grupa><grupa nazwa="Gry" kolor="-1"><program nazwa="Szachy" hit="0"/></grupa></cd>)";
  // Besides a catalogue that loads, these stop in different ways. <wymagania> and <screenshot>
  // before the first program of category b matter most: a search model does not store them, yet it
  // must stop at them as a whole load does.
  const std::vector<std::string> catalogues = {
      whole_catalogue,
      R"(<cd><grupa nazwa="a" kolor="0"><program/><program hit="1 "/></grupa></cd>)",
      R"(<cd><grupa nazwa="a" kolor="0"/><grupa nazwa="b" kolor="red"/></cd>)",
      R"(<cd><program nazwa="before any category"/></cd>)",
      R"(<cd><grupa nazwa="a" kolor="0"><exe>x.exe</exe></grupa></cd>)",
      R"(<cd><grupa nazwa="a" kolor="0"><program/></grupa><grupa nazwa="b" kolor="0">)"
      R"(<wymagania>x</wymagania></grupa></cd>)",
      R"(<cd><grupa nazwa="a" kolor="0"><program><screenshot>s</screenshot></program>)"
      R"(</grupa><grupa nazwa="b" kolor="0"><screenshot>s</screenshot></grupa></cd>)",
      R"(<cd><grupa nazwa="a" kolor="0"><program><opis>plain</opis></program></grupa></cd>)",
      R"(<cd><grupa nazwa="a" kolor="0"></grupa></cd)",
  };
  for (const std::string& xml : catalogues) {
    disc.write("cdmenu/index.xml", xml);
    FakeHost whole(disc.root());
    FileChecks whole_checks;
    // Defers the file checks here too. They are never answered, and searched_part does not print
    // what they would fill in.
    whole.later = &whole_checks;
    const std::string whole_ending = load_ending(whole);

    FakeHost searched(disc.root());
    FileChecks searched_checks;
    searched.later = &searched_checks;
    searched.fields = ModelFields::SearchedOnly;
    const std::string searched_ending = load_ending(searched);

    EXPECT_EQ(searched_part(searched, searched_ending), searched_part(whole, whole_ending));
    // A model for searching must not even note a file check, although the catalogue names an icon,
    // an installer and a screenshot.
    EXPECT_TRUE(searched_checks.empty()) << xml;
    for (const kategoria& k : searched.categories_) {
      for (const element& e : k.elements) {
        // Joined into one string, which is empty only if each of the six fields is.
        EXPECT_EQ(e.sciezka + e.wersja + e.exe + e.wymagania + e.internet + e.producent, "") << xml;
      }
    }
  }
  // Loads the full catalogue once more as a whole, because otherwise the checks for empty fields
  // would also pass on a catalogue that never had those details.
  FakeHost whole(disc.root());
  disc.write("cdmenu/index.xml", whole_catalogue);
  ASSERT_EQ(load_ending(whole), "loaded");
  EXPECT_EQ(whole.categories_[0].elements[0].producent, "GNU");  // the fixture has what is left out
}

}  // namespace
}  // namespace cdmenu::catalogue
