// GUI tests of what a screen reader hears: the window's accessibility tree read through AT-SPI
// (the accessibility bus of the test's own session), and the names the page view's script
// gives to a page's links and pictures.

#include <atspi/atspi.h>

#include "gui_fixture.hpp"

namespace {

using namespace gui_test;

// One object of the accessibility tree, as a screen reader sees it.
struct Node {
  std::string role;
  std::string name;
  bool selected = false;
  std::vector<Node> children;
};

std::string owned(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// The tree below an object; the page view's document (the web engine's own tree) is left out.
Node read_node(AtspiAccessible* object, int depth) {
  Node node;
  node.role = owned(atspi_accessible_get_role_name(object, nullptr));
  node.name = owned(atspi_accessible_get_name(object, nullptr));
  if (AtspiStateSet* states = atspi_accessible_get_state_set(object)) {
    node.selected = atspi_state_set_contains(states, ATSPI_STATE_SELECTED);
    g_object_unref(states);
  }
  if (depth > 12 || node.role == "document web" || node.role == "embedded") return node;
  const gint count = atspi_accessible_get_child_count(object, nullptr);
  for (gint i = 0; i < count && i < 200; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
    if (child == nullptr) continue;
    node.children.push_back(read_node(child, depth + 1));
    g_object_unref(child);
  }
  return node;
}

// The tree of the application with that process id, read afresh.
std::optional<Node> application_tree(pid_t pid) {
  atspi_init();
  AtspiAccessible* desktop = atspi_get_desktop(0);
  std::optional<Node> tree;
  const gint count = atspi_accessible_get_child_count(desktop, nullptr);
  for (gint i = 0; i < count && !tree; ++i) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (app == nullptr) continue;
    if (static_cast<pid_t>(atspi_accessible_get_process_id(app, nullptr)) == pid) {
      atspi_accessible_clear_cache(app);
      tree = read_node(app, 0);
    }
    g_object_unref(app);
  }
  g_object_unref(desktop);
  return tree;
}

void collect(const Node& node, const std::function<bool(const Node&)>& test,
             std::vector<const Node*>& found) {
  if (test(node)) found.push_back(&node);
  for (const Node& child : node.children) collect(child, test, found);
}

const Node* find_node(const Node& tree, const std::string& role, const std::string& name) {
  std::vector<const Node*> found;
  collect(
      tree, [&](const Node& n) { return n.role == role && n.name == name; }, found);
  return found.empty() ? nullptr : found.front();
}

const Node* find_named(const Node& tree, const std::string& role, const std::string& prefix) {
  std::vector<const Node*> found;
  collect(
      tree, [&](const Node& n) { return n.role == role && n.name.rfind(prefix, 0) == 0; }, found);
  return found.empty() ? nullptr : found.front();
}

std::string dump(const Node& node, int depth = 0) {
  std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.role + " \"" +
                    node.name + "\"" + (node.selected ? " selected" : "") + "\n";
  for (const Node& child : node.children) out += dump(child, depth + 1);
  return out;
}

// A list's items: their names, and which are selected.
struct Items {
  std::vector<std::string> names;
  std::vector<int> selected;
};
Items items_of(const Node& list) {
  Items items;
  for (std::size_t i = 0; i < list.children.size(); ++i) {
    EXPECT_EQ(list.children[i].role, "list item") << list.children[i].name;
    items.names.push_back(list.children[i].name);
    if (list.children[i].selected) items.selected.push_back(static_cast<int>(i));
  }
  return items;
}

// The sample disc's categories and their programs, in catalogue order (UTF-8).
struct Category {
  std::string name;
  std::vector<std::string> programs;
};
std::vector<Category> sample_catalogue() {
  const std::string xml = run(
      {"iconv", "-f", "windows-1250", "-t", "utf-8", (kDisc / "cdmenu" / "index.xml").string()});
  std::vector<Category> categories;
  static const std::regex element("<(grupa|program) nazwa=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "grupa") {
      categories.push_back({(*it)[2], {}});
    } else if (!categories.empty()) {
      categories.back().programs.push_back((*it)[2]);
    }
  }
  return categories;
}

// Reads the tree until the test holds (the names follow the window as it changes).
std::optional<Node> tree_when(pid_t pid, const std::function<bool(const Node&)>& test) {
  std::optional<Node> tree;
  for (int i = 0; i < 40; ++i) {
    tree = application_tree(pid);
    if (tree && test(*tree)) return tree;
    std::this_thread::sleep_for(250ms);
  }
  return tree;
}

TEST_F(Gui, AScreenReaderHearsEveryControlCategoryAndProgram) {
  start_menu();
  const std::vector<Category> catalogue = sample_catalogue();
  ASSERT_EQ(catalogue.size(), 8u);

  std::optional<Node> tree =
      tree_when(pid_, [](const Node& t) { return find_node(t, "list", "kategorie") != nullptr; });
  ASSERT_TRUE(tree) << "the menu is not on the accessibility bus";
  const Node& start = *tree;
  // The search strip and the bottom links, with their captions.
  EXPECT_TRUE(find_node(start, "text", "nazwa")) << dump(start);
  EXPECT_TRUE(find_node(start, "combo box", "licencja")) << dump(start);
  EXPECT_TRUE(find_node(start, "push button", "szukaj")) << dump(start);
  for (const char* link :
       {"strona startowa", "archiwum cd", "wydania archiwalne", "redakcja", "pomoc"}) {
    EXPECT_TRUE(find_node(start, "link", link)) << link << "\n" << dump(start);
  }
  // The category bar: every category, none chosen on the start page.
  const Node* bar = find_node(start, "list", "kategorie");
  ASSERT_TRUE(bar) << dump(start);
  Items categories = items_of(*bar);
  std::vector<std::string> category_names;
  for (const Category& c : catalogue) category_names.push_back(c.name);
  EXPECT_EQ(categories.names, category_names);
  EXPECT_TRUE(categories.selected.empty());

  // Each category chosen in turn: it is selected, and the list holds its programs with the
  // first one chosen; the title panel names it and offers only "następny".
  for (std::size_t c = 0; c < catalogue.size(); ++c) {
    choose_category(static_cast<int>(c));
    const std::string first = catalogue[c].programs.front();
    tree = tree_when(pid_, [&](const Node& t) {
      const Node* list = find_named(t, "list", "programy");
      return list != nullptr && !list->children.empty() && list->children.front().name == first &&
             list->children.front().selected;
    });
    ASSERT_TRUE(tree);
    const Node* chosen_bar = find_node(*tree, "list", "kategorie");
    ASSERT_TRUE(chosen_bar);
    EXPECT_EQ(items_of(*chosen_bar).selected, std::vector<int>{static_cast<int>(c)});
    const Node* list = find_named(*tree, "list", "programy");
    ASSERT_TRUE(list) << dump(*tree);
    EXPECT_EQ(list->name, "programy: " + catalogue[c].name);
    const Items programs = items_of(*list);
    EXPECT_EQ(programs.names, catalogue[c].programs) << catalogue[c].name;
    EXPECT_EQ(programs.selected, std::vector<int>{0}) << catalogue[c].name;
    const Node* title = find_node(*tree, "panel", first);
    ASSERT_TRUE(title) << dump(*tree);
    std::vector<std::string> parts;
    for (const Node& n : title->children) parts.push_back(n.role + ":" + n.name);
    std::vector<std::string> expected{"label:" + first};
    if (catalogue[c].programs.size() > 1) expected.push_back("push button:następny");
    EXPECT_EQ(parts, expected);
  }

  // The next program: selected in the list, named by the title panel, which now offers
  // "poprzedni" too.
  const Rect title = place_of("tytulowypanel");
  const std::vector<std::string>& last_programs = catalogue.back().programs;
  ASSERT_GE(last_programs.size(), 2u);
  and_then_page([&] { click_at(title.x + title.w - 45, title.y + 27); });
  tree = tree_when(
      pid_, [&](const Node& t) { return find_node(t, "panel", last_programs[1]) != nullptr; });
  ASSERT_TRUE(tree);
  const Node* panel = find_node(*tree, "panel", last_programs[1]);
  ASSERT_TRUE(panel) << dump(*tree);
  ASSERT_FALSE(panel->children.empty());
  EXPECT_EQ(panel->children.front().role + ":" + panel->children.front().name,
            "push button:poprzedni");
  const Node* list = find_named(*tree, "list", "programy");
  ASSERT_TRUE(list);
  EXPECT_EQ(items_of(*list).selected, std::vector<int>{1});
}

// The page's own names: the program page's buttons say what they do and its screenshots name
// the program; the start page's icons name their programs, and its empty links are out of the
// Tab order and hidden.
TEST_F(Gui, PagesNameTheirButtonsAndPicturesAndHideEmptyLinks) {
  start_menu();
  const std::vector<Category> catalogue = sample_catalogue();
  const auto start_links = trace_->await("page_links");
  ASSERT_TRUE(start_links);
  const std::string start = *start_links;
  // Every featured program adds a second link with nothing in it.
  static const std::regex empty_link("\\{\"href\":\"x:element[0-9_]+\",\"hidden\":true");
  EXPECT_TRUE(std::regex_search(start, empty_link)) << start;
  static const std::regex shown_empty_link("\\{\"href\":\"x:element[0-9_]+\",\"x\"[^}]*\"w\":0");
  EXPECT_FALSE(std::regex_search(start, shown_empty_link)) << start;
  EXPECT_NE(start.find("\"picture\":\"" + catalogue[0].programs[0] + "\""), std::string::npos)
      << start;

  choose_category(0);
  const std::string program = catalogue[0].programs[0];
  const auto line = trace_->last("page_links");
  ASSERT_TRUE(line);
  for (const std::string& name :
       {"Zainstaluj program " + program, "Otwórz folder programu " + program,
        "Sprawdź, czy komputer spełnia wymagania programu " + program}) {
    EXPECT_NE(line->find("\"label\":\"" + name + "\""), std::string::npos) << name << "\n" << *line;
  }
  EXPECT_NE(line->find("\"picture\":\"" + program + "\""), std::string::npos) << *line;
}

}  // namespace
