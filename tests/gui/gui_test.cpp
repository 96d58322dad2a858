// GUI tests of the whole window: start, categories, installing, search, archive, tester, the
// preview, and what a hostile page cannot do. The fixture and its helpers are in gui_fixture.hpp.

#include "gui_fixture.hpp"

namespace {

using namespace gui_test;

TEST_F(Gui, StartPage) {
  start_menu();
  const auto caption = trace_->last("caption");
  ASSERT_TRUE(caption);
  EXPECT_FALSE(text(*caption, "text").empty());
  // The start layout: bar shown, list and title panel hidden, the page below the bar.
  EXPECT_TRUE(flag(*trace_->last("place", "menukategorii"), "shown"));
  EXPECT_FALSE(flag(*trace_->last("place", "menupanel"), "shown"));
  EXPECT_FALSE(flag(*trace_->last("place", "tytulowypanel"), "shown"));
  const Rect page = place_of("infopanel");
  EXPECT_EQ(page.y, sy(73));
  // Something is drawn in the logo strip, the bar and the page.
  EXPECT_GT(colours_in(sx(0), sy(0), 300, 40), 8);
  EXPECT_GT(colours_in(sx(0), sy(40), 792, 33), 8);
  EXPECT_GT(colours_in(page.x, page.y, page.w, page.h), 8);
  // The logo strip shows the logo picture pixel for pixel (left of the issue label at 202).
  const fs::path logo = dir_ / "logo.png";
  const fs::path strip = dir_ / "strip.png";
  run({"convert", (kDisc / "cdmenu" / "logo.bmp").string(), "-crop", "200x40+0+0", "+repage",
       logo.string()});
  run({"import", "-window", "root", "-crop",
       "200x40+" + std::to_string(sx(0)) + "+" + std::to_string(sy(0)), "+repage", strip.string()});
  // compare writes the number of differing pixels to its standard error.
  const std::string differing =
      run({"compare", "-metric", "AE", logo.string(), strip.string(), "null:"}, nullptr, true);
  EXPECT_EQ(differing, "0") << "the logo strip is not the logo picture, pixel for pixel";
}

TEST_F(Gui, CategoryShowsListTitleAndProgramPage) {
  start_menu();
  const auto page = choose_category(1);
  EXPECT_TRUE(flag(*trace_->last("place", "menupanel"), "shown"));
  EXPECT_TRUE(flag(*trace_->last("place", "tytulowypanel"), "shown"));
  const Rect view = place_of("infopanel");
  EXPECT_EQ(view.y, sy(117));
  EXPECT_EQ(view.x, sx(190));
  // The program page: an install link and the test link.
  EXPECT_TRUE(find(
      page, [](const Target& t) { return t.href.ends_with(".exe") || t.href.ends_with(".EXE"); }));
  EXPECT_TRUE(find(page, [](const Target& t) { return t.href.rfind("x:sysinfo_", 0) == 0; }));
  const Rect list = place_of("menupanel");
  EXPECT_GT(colours_in(list.x, list.y, list.w, list.h), 8);
  const Rect title = place_of("tytulowypanel");
  EXPECT_GT(colours_in(title.x, title.y, title.w, title.h), 8);
}

TEST_F(Gui, InstallLinkStartsTheInstallerInItsFolder) {
  start_menu();
  const auto page = choose_category(1);
  const Target* install = find(page, [](const Target& t) {
    return t.href.rfind("x:", 0) != 0 && (t.href.ends_with(".exe") || t.href.ends_with(".EXE"));
  });
  ASSERT_TRUE(install);
  // programy\<folder>\setup.exe: the sample installer leaves cdmenu-installed-<folder>.txt.
  const std::string href = install->href;
  const std::string folder_part = href.substr(0, href.rfind('\\'));
  const std::string folder = folder_part.substr(folder_part.rfind('\\') + 1);
  const std::size_t from = trace_->size();
  click_at(install->cx(), install->cy());
  const auto launch = trace_->await("launch", from);
  ASSERT_TRUE(launch);
  EXPECT_TRUE(flag(*launch, "started")) << *launch;
  const fs::path mark = dir_ / "marks" / ("cdmenu-installed-" + folder + ".txt");
  bool found = false;
  for (int i = 0; i < 200 && !found; ++i) {
    found = fs::exists(mark) && fs::file_size(mark) > 0;
    if (!found) std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(found) << mark;
  std::ifstream in(mark);
  std::string name, where;
  std::getline(in, name);
  std::getline(in, where);
  EXPECT_EQ(fs::canonical(where), fs::canonical(kDisc / "programy" / folder));
}

TEST_F(Gui, SearchStripListsTheProgramsNamed) {
  start_menu();
  // Three programs of the sample disc have "Edytor" in their names; the search ignores case.
  const Rect edit = place_of("szukaj_edit", "zamaska");
  click_at(edit.cx(), edit.cy());
  xdotool({"type", "--delay", "30", "edytor"});
  const Rect button = place_of("szukaj_button", "zamaska");
  const auto results = and_then_page([&] { click_at(button.cx(), button.cy()); });
  std::vector<std::string> programs;
  for (const Target& t : results) {
    if (t.href.rfind("x:element", 0) == 0) programs.push_back(t.href);
  }
  EXPECT_EQ(programs.size(), 3u) << ::testing::PrintToString(programs);
  screenshot("SearchResults");
}

TEST_F(Gui, ArchiveSearchListsHitsAndCtrlCCopiesTheSelection) {
  start_menu();
  const Rect label = place_of("archi_label", "dol");
  ASSERT_GT(label.w, 0) << "the sample disc has an archive";
  auto form = and_then_page([&] { click_at(label.cx(), label.cy()); });
  const Target* submit = find(form, [](const Target& t) { return t.control == "submit"; });
  ASSERT_TRUE(submit);
  const std::size_t from = trace_->size();
  click_at(submit->cx(), submit->cy());
  ASSERT_TRUE(trace_->await("submit", from));
  // A past issue whose catalogue is missing is reported in a box: close it with its button.
  std::size_t results_at = 0;
  std::optional<std::string> results;
  const auto end = std::chrono::steady_clock::now() + kPatience;
  std::size_t boxes_seen = from;
  while (std::chrono::steady_clock::now() < end) {
    if (auto box = trace_->await("message", boxes_seen, 1s, &boxes_seen)) {
      ++boxes_seen;
      std::this_thread::sleep_for(500ms);
      xdotool({"key", "Return"});
      continue;
    }
    std::size_t shown = 0;
    if (trace_->await("page_shown", from, 1s, &shown)) {
      results = trace_->await("page_links", shown + 1, 10s, &results_at);
      break;
    }
  }
  ASSERT_TRUE(results) << "the results page was not shown";
  const auto hits = targets(*results);
  std::vector<Target> programs;
  for (const Target& t : hits) {
    if (t.href.rfind("x:archelement", 0) == 0) programs.push_back(t);
  }
  ASSERT_GE(programs.size(), 2u) << "the archive search found no programs";
  const auto no_select = trace_->last("no_select");
  EXPECT_FALSE(flag(*no_select, "on")) << "selection is on for the results";

  // Select from the left margin beside the first hit to the end of the second, and copy.
  const Target& first = programs[0];
  const Target& second = programs[1];
  move_to(first.x - 12, first.cy());
  xdotool({"mousedown", "1"});
  move_to(first.cx(), first.cy() + 4);
  move_to(second.x + second.w + 2, second.cy());
  xdotool({"mouseup", "1"});
  std::this_thread::sleep_for(300ms);
  const std::size_t before_copy = trace_->size();
  xdotool({"keydown", "ctrl"});
  xdotool({"key", "c"});
  xdotool({"keyup", "ctrl"});
  const auto copied = trace_->await("clipboard", before_copy, 10s);
  ASSERT_TRUE(copied) << "Ctrl+C copied nothing";
  const std::string selection = text(*copied, "text");
  EXPECT_FALSE(selection.empty());
  int status = 0;
  const std::string clipboard = run({"xclip", "-o", "-selection", "clipboard"}, &status);
  EXPECT_EQ(clipboard, selection);

  // A right click with text selected opens the menu "Kopiuj".
  const std::size_t before_menu = trace_->size();
  click_at(second.x + second.w + 30, second.cy(), 3);
  EXPECT_TRUE(trace_->await("popup", before_menu, 10s));
  screenshot("ArchiveSearchPopupMenu");
  xdotool({"key", "Escape"});
}

TEST_F(Gui, TesterOpensFromTheTestLinkAndClosesWithOk) {
  start_menu();
  const auto page = choose_category(1);
  const Target* test =
      find(page, [](const Target& t) { return t.href.rfind("x:sysinfo_", 0) == 0; });
  ASSERT_TRUE(test);
  const std::size_t from = trace_->size();
  click_at(test->cx(), test->cy());
  const auto shown = trace_->await("tester_shown", from);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(trace_->await("tester_page_shown", from));
  EXPECT_EQ(number(*shown, "width"), 455);
  EXPECT_EQ(number(*shown, "height"), 281);
  const int tx = static_cast<int>(number(*shown, "x").value_or(0));
  const int ty = static_cast<int>(number(*shown, "y").value_or(0));
  // Centred over the main window.
  EXPECT_NEAR(tx + 455 / 2, sx(792 / 2), 2);
  EXPECT_NEAR(ty + 281 / 2, sy(569 / 2), 2);
  std::this_thread::sleep_for(300ms);
  // The page and the verdict bar are drawn.
  EXPECT_GT(colours_in(tx + 8, ty + 8, 441, 233), 4);
  EXPECT_GE(colours_in(tx + 8, ty + 248, 353, 25), 2);
  screenshot("TesterWindow");
  click_at(tx + 368 + 37, ty + 248 + 12);
  EXPECT_TRUE(trace_->await("tester_closed", from, 10s)) << "OK did not close the tester";
}

TEST_F(Gui, NothingIsWrittenUnderHome) {
  // HOME and every XDG folder below one fresh folder: whatever the toolkit or the web engine
  // would keep (caches, cookies, settings, history, a media framework's registry) would show
  // up there. The start page also frames a binary file and holds a video.
  const fs::path disc = disc_with_start_page(
      "<iframe src=\"cdmenu\\dane.bin\"></iframe>"
      "<video src=\"cdmenu\\film.webm\" autoplay></video>");
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
  write_file(disc / "cdmenu" / "dane.bin", binary);
  write_file(disc / "cdmenu" / "film.webm", "\x1a\x45\xdf\xa3" + binary);
  const fs::path home = dir_ / "home";
  fs::create_directories(home);
  start_menu(
      {"HOME=" + home.string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
       "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_DATA_HOME=" + (home / "data").string(),
       "XDG_STATE_HOME=" + (home / "state").string()},
      disc);
  std::this_thread::sleep_for(2s);  // the frame's and the video's helpers start late
  choose_category(1);
  stop();
  std::this_thread::sleep_for(1s);  // the web engine's processes end after the program
  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(home)) written.push_back(entry.path());
  EXPECT_TRUE(written.empty()) << "written under HOME: " << ::testing::PrintToString(written);
}

// The preview: a saved change shows without a restart, a broken save shows its fault and
// keeps the window, and the next good save brings the disc back.
TEST_F(Gui, WatchShowsEverySavedChangeInPlace) {
  const fs::path disc = dir_ / "disc";
  fs::copy(kDisc, disc, fs::copy_options::recursive);
  const fs::path catalogue = disc / "cdmenu" / "index.xml";
  const auto read_all = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto write_all = [](const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  };
  const std::string good = read_all(catalogue);
  start_menu({}, disc, {"--watch"});
  ASSERT_TRUE(trace_->await("caption_note")) << "no findings after the start";
  choose_category(1);

  std::string renamed = good;
  const std::size_t at = renamed.find("Magazyn Komputerowy CD");
  ASSERT_NE(at, std::string::npos);
  renamed.replace(at, std::string("Magazyn Komputerowy CD").size(), "Magazyn Podglad CD");
  std::size_t from = trace_->size();
  write_all(catalogue, renamed);
  const auto reloaded = trace_->await("reload", from);
  ASSERT_TRUE(reloaded) << "the saved change was not loaded";
  EXPECT_EQ(text(*reloaded, "status"), "reloaded");
  const auto caption = trace_->last("caption");
  ASSERT_TRUE(caption);
  EXPECT_NE(text(*caption, "text").find("Magazyn Podglad CD"), std::string::npos) << *caption;
  EXPECT_TRUE(trace_->await("page_shown", from)) << "the program page was not shown again";
  const auto category = trace_->last("paint", "menukategorii");
  EXPECT_TRUE(category) << "the category bar was not drawn again";

  from = trace_->size();
  write_all(catalogue, good.substr(0, good.size() / 2));
  const auto broken = trace_->await("fault_bar", from);
  ASSERT_TRUE(broken) << "a broken save showed no fault";
  EXPECT_NE(text(*broken, "text").find("index.xml:"), std::string::npos) << *broken;
  EXPECT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "the preview ended on a broken save";
  screenshot("WatchShowsTheFault");

  from = trace_->size();
  write_all(catalogue, good);
  const auto mended = trace_->await("reload", from);
  ASSERT_TRUE(mended);
  EXPECT_EQ(text(*mended, "status"), "reloaded");
  EXPECT_TRUE(trace_->await("fault_bar_hidden", from));
}

// Every way a page can name a web address or a file outside the disc, each showing red if it
// loads; a picture inside the disc shows lime, so the page is seen to load what it may.
TEST_F(Gui, PagesLoadNothingFromTheNetworkNorFromOutsideTheDisc) {
  LoopbackServer server;
  ASSERT_GT(server.port(), 0);
  ASSERT_TRUE(fetch_from(server, "probe")) << "the loopback server does not answer";
  const fs::path outside = dir_ / "outside";
  write_file(outside / "red.bmp", solid_bmp(40, 40, 0xFF0000));
  write_file(outside / "red.html", "<html><body style=\"background:#ff0000\">x</body></html>");
  write_file(outside / "red.css", "body { background: #ff0000 !important; }");
  const auto url = [&](const std::string& path) { return server.url(path); };
  const std::string out = "file://" + outside.string() + "/";
  std::string page = "<img src=\"cdmenu\\lime.bmp\" width=\"40\" height=\"40\"><br>";
  for (const std::string& element : {
           // The network.
           "<link rel=\"stylesheet\" href=\"" + url("stylesheet.css") + "\">",
           "<style>@import url(\"" + url("import.css") + "\");</style>",
           "<link rel=\"preload\" as=\"image\" href=\"" + url("preload.bmp") + "\">",
           "<img srcset=\"" + url("srcset.bmp") + " 1x\" width=\"20\" height=\"20\">",
           "<picture><source srcset=\"" + url("source.bmp") +
               "\"><img width=\"20\" height=\"20\"></picture>",
           "<svg width=\"20\" height=\"20\"><image href=\"" + url("svg-image.bmp") +
               "\" width=\"20\" height=\"20\"/></svg>",
           "<div style=\"background:url(" + url("background.bmp") +
               ");width:20px;height:20px\"></div>",
           // Outside the disc: climbing with "..", through a link on the disc, file:// URLs.
           std::string("<iframe src=\"..\\outside\\red.html\" width=\"40\" height=\"40\">"
                       "</iframe>"),
           std::string("<img src=\"..\\outside\\red.bmp\" width=\"40\" height=\"40\">"),
           std::string("<iframe src=\"programy\\wyjscie\\red.html\" width=\"40\" height=\"40\">"
                       "</iframe>"),
           std::string("<img src=\"programy\\wyjscie\\red.bmp\" width=\"40\" height=\"40\">"),
           "<img srcset=\"" + out + "red.bmp 1x\" width=\"40\" height=\"40\">",
           "<div style=\"background:url(" + out + "red.bmp);width:40px;height:40px\"></div>",
           "<link rel=\"stylesheet\" href=\"" + out + "red.css\">",
           // Last, as it changes where later relative addresses lead.
           "<base href=\"" + url("base/") + "\">",
           std::string("<link rel=\"stylesheet\" href=\"base-relative.css\">"),
           std::string("<img src=\"\" srcset=\"base-relative.bmp\" width=\"20\" height=\"20\">"),
       }) {
    page += element;
  }
  const fs::path disc = disc_with_start_page(page);
  write_file(disc / "cdmenu" / "lime.bmp", solid_bmp(40, 40, 0x00FF00));
  fs::create_directory_symlink(outside, disc / "programy" / "wyjscie");

  start_menu({}, disc);
  std::this_thread::sleep_for(1500ms);
  screenshot("PagesLoadNothingFromTheNetworkNorFromOutsideTheDisc");
  EXPECT_TRUE(page_shows("lime")) << "the picture inside the disc is not shown";
  EXPECT_FALSE(page_shows("red")) << "a file outside the disc, or from the network, is shown";
  std::vector<std::string> requests = server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), "GET /probe HTTP/1.0");
  requests.erase(requests.begin());
  EXPECT_TRUE(requests.empty()) << "the page went online: " << ::testing::PrintToString(requests);
}

// A NUL character in a page (a "&#0;" of the catalogue becomes one) does not cut it short.
TEST_F(Gui, APageIsShownWholePastANulCharacter) {
  const fs::path disc = copy_of_sample_disc();
  write_file(disc / "cdmenu" / "pomoc.html",
             std::string("<a href=\"x:przed\">przed</a>") + '\0' + "<a href=\"x:dalej\">po</a>");
  start_menu({}, disc);
  const Rect label = place_of("pomoc_label", "dol");
  const auto page = and_then_page([&] { click_at(label.cx(), label.cy()); });
  EXPECT_TRUE(find(page, [](const Target& t) { return t.href == "x:przed"; }));
  EXPECT_TRUE(find(page, [](const Target& t) { return t.href == "x:dalej"; }))
      << "the page ends at the NUL character";
}

// A picture far larger than any page can show is refused, not read into the program's memory.
TEST_F(Gui, AHugePictureInAPageIsNotReadIntoMemory) {
  const fs::path disc = disc_with_start_page("<img src=\"cdmenu\\ogromny.bmp\">");
  constexpr std::uintmax_t kHuge = std::uintmax_t{768} << 20;
  { std::ofstream(disc / "cdmenu" / "ogromny.bmp", std::ios::binary) << "BM"; }
  fs::resize_file(disc / "cdmenu" / "ogromny.bmp", kHuge);  // sparse: takes no room
  start_menu({}, disc);
  std::this_thread::sleep_for(1s);
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  long long peak_kb = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) peak_kb = std::atoll(line.c_str() + 6);
  }
  ASSERT_GT(peak_kb, 0);
  EXPECT_LT(static_cast<std::uintmax_t>(peak_kb) * 1024, kHuge / 2)
      << "the picture was read into memory";
}

// A licence list of 100,000 lines fills the combo box at once: the window opens.
TEST_F(Gui, AVeryLongLicenceListDoesNotHoldUpTheWindow) {
  const fs::path disc = copy_of_sample_disc();
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "licencja " + std::to_string(i) + "\r\n";
  write_file(disc / "cdmenu" / "licencje.txt", lines);
  start_menu({}, disc);
  const auto licences = trace_->last("licences");
  ASSERT_TRUE(licences);
  EXPECT_EQ(number(*licences, "count"), 1 + 100000);  // "dowolna" first
}

}  // namespace
