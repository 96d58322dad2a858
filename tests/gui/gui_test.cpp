// GUI tests: the real program on the sample disc, on a virtual screen (Xvfb), driven with
// xdotool like a person would, watched through its trace (CDMENU_TRACE, src/gui/trace.hpp)
// and through screenshots (ImageMagick `import`), which are kept in the build folder.
// Run through run-under-xvfb, which gives them the screen, or skips them without xvfb-run.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSourceDir = CDMENU_SOURCE_DIR;
const fs::path kDisc = kSourceDir / "sample-disc";
const fs::path kProgram = CDMENU_EXE;
const fs::path kScreenshots = CDMENU_SCREENSHOT_DIR;
constexpr auto kPatience = 60s;  // a loaded machine starts a web engine slowly

// ---- processes ---------------------------------------------------------------------------------

// Starts argv in `directory` with `env` added to the environment; returns the pid.
pid_t start(const std::vector<std::string>& argv, const fs::path& directory,
            const std::vector<std::string>& env, int stdout_fd = -1, int stderr_fd = -1) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  for (const std::string& add : env) {
    const std::string key = add.substr(0, add.find('=') + 1);
    std::erase_if(environment, [&](const std::string& e) { return e.rfind(key, 0) == 0; });
    environment.push_back(add);
  }
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (stdout_fd >= 0) dup2(stdout_fd, 1);
    if (stderr_fd >= 0) dup2(stderr_fd, 2);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Runs a tool to its end; its standard output (or its standard error).
std::string run(const std::vector<std::string>& argv, int* status = nullptr,
                bool error_output = false) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t pid =
      error_output ? start(argv, {}, {}, -1, pipe_fds[1]) : start(argv, {}, {}, pipe_fds[1]);
  close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipe_fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (status != nullptr) *status = st;
  return out;
}

void xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  run(args);
  std::this_thread::sleep_for(150ms);
}

void move_to(int x, int y) {
  xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

void click_at(int x, int y, int button = 1) {
  move_to(x, y);
  xdotool({"click", std::to_string(button)});
}

// ---- the trace
// -----------------------------------------------------------------------------------

std::string unescape(const std::string& json) {
  std::string out;
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (json[i] == '\\' && i + 1 < json.size()) {
      const char c = json[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    } else {
      out += json[i];
    }
  }
  return out;
}

std::optional<long long> number(const std::string& line, const std::string& key) {
  std::smatch m;
  if (std::regex_search(line, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return std::stoll(m[1]);
  return std::nullopt;
}

std::string text(const std::string& line, const std::string& key) {
  std::smatch m;
  if (std::regex_search(line, m, std::regex("\"" + key + "\":\"((?:[^\"\\\\]|\\\\.)*)\""))) {
    return unescape(m[1]);
  }
  return {};
}

bool flag(const std::string& line, const std::string& key) {
  return line.find("\"" + key + "\":true") != std::string::npos;
}

// A link or form control of a page, placed on the screen.
struct Target {
  std::string href;     // a link
  std::string control;  // a form control's type
  int x = 0, y = 0, w = 0, h = 0;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
};

std::vector<Target> targets(const std::string& page_links_line) {
  std::vector<Target> result;
  const int ox = static_cast<int>(number(page_links_line, "x").value_or(0));
  const int oy = static_cast<int>(number(page_links_line, "y").value_or(0));
  const std::size_t list = page_links_line.find("\"links\":[");
  if (list == std::string::npos) return result;
  const std::string items = page_links_line.substr(list);
  static const std::regex object("\\{[^{}]*\\}");
  for (auto it = std::sregex_iterator(items.begin(), items.end(), object);
       it != std::sregex_iterator(); ++it) {
    const std::string o = it->str();
    Target t;
    t.href = text(o, "href");
    t.control = text(o, "control");
    t.x = ox + static_cast<int>(number(o, "x").value_or(0));
    t.y = oy + static_cast<int>(number(o, "y").value_or(0));
    t.w = static_cast<int>(number(o, "w").value_or(0));
    t.h = static_cast<int>(number(o, "h").value_or(0));
    if (t.w > 0 && t.h > 0) result.push_back(t);
  }
  return result;
}

class Trace {
 public:
  explicit Trace(fs::path path) : path_(std::move(path)) {}
  const fs::path& path() const { return path_; }

  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
  std::size_t size() const { return lines().size(); }

  // The first line from index `from` on for which the test holds; waits for it.
  std::optional<std::string> await(const std::function<bool(const std::string&)>& test,
                                   std::size_t from = 0, std::chrono::seconds patience = kPatience,
                                   std::size_t* index = nullptr) const {
    const auto end = std::chrono::steady_clock::now() + patience;
    do {
      const auto all = lines();
      for (std::size_t i = from; i < all.size(); ++i) {
        if (test(all[i])) {
          if (index != nullptr) *index = i;
          return all[i];
        }
      }
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
  }
  std::optional<std::string> await(const std::string& what, std::size_t from = 0,
                                   std::chrono::seconds patience = kPatience,
                                   std::size_t* index = nullptr) const {
    return await([&](const std::string& l) { return is(l, what); }, from, patience, index);
  }
  static bool is(const std::string& line, const std::string& what) {
    return line.find("\"do\":\"" + what + "\"") != std::string::npos;
  }
  // The last line of the kind that names the control ("place" of a control, say).
  std::optional<std::string> last(const std::string& what, const std::string& control = {}) const {
    const auto all = lines();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (is(*it, what) && (control.empty() || text(*it, "control") == control)) return *it;
    }
    return std::nullopt;
  }

 private:
  fs::path path_;
};

// ---- a loopback web server ---------------------------------------------------------------------

// Listens on 127.0.0.1 (a port of the system's choice) and answers every request with a small
// red page, keeping the request lines. It stops when destroyed, and by itself after a while.
class LoopbackServer {
 public:
  LoopbackServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    const auto end = std::chrono::steady_clock::now() + 10min;
    while (!stopping_ && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      answer(client);
      close(client);
    }
  }
  void answer(int client) {
    std::string request;
    char buffer[2048];
    pollfd p{client, POLLIN, 0};
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
           poll(&p, 1, 2000) > 0) {
      const ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request.substr(0, request.find("\r\n")));
    }
    static const std::string body = "<html><body style=\"background:#ff0000\">x</body></html>";
    const std::string response = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                 body;
    if (write(client, response.data(), response.size()) < 0) return;
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// Sends one GET to the server, as any client would (to see that it answers).
bool fetch_from(const LoopbackServer& server, const std::string& path) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  const std::string request = "GET /" + path + " HTTP/1.0\r\n\r\n";
  ok = ok && write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size());
  char buffer[256];
  ok = ok && read(fd, buffer, sizeof buffer) > 0;
  if (fd >= 0) close(fd);
  return ok;
}

// A 24-bit BMP of one colour (0xRRGGBB), w by h pixels.
std::string solid_bmp(int w, int h, std::uint32_t rgb) {
  const int row = (w * 3 + 3) / 4 * 4;
  const std::uint32_t pixels = static_cast<std::uint32_t>(row * h);
  std::string out;
  const auto u16 = [&](std::uint32_t v) { out += char(v & 0xFF), out += char((v >> 8) & 0xFF); };
  const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  out += "BM";
  u32(54 + pixels), u32(0), u32(54);
  u32(40), u32(static_cast<std::uint32_t>(w)), u32(static_cast<std::uint32_t>(h)), u16(1), u16(24);
  u32(0), u32(pixels), u32(2835), u32(2835), u32(0), u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      out += char(rgb & 0xFF), out += char((rgb >> 8) & 0xFF), out += char((rgb >> 16) & 0xFF);
    }
    out.append(static_cast<std::size_t>(row - w * 3), '\0');
  }
  return out;
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The start page's two columns of featured programs, out of sight.
const std::string kHiddenColumns =
    "\n<div style=\"display:none\">\n%kolumna_lewa\n%kolumna_prawa\n</div>\n";

// ---- the fixture
// ---------------------------------------------------------------------------------

class Gui : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("cdmenu-gui-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
    fs::create_directories(dir_ / "marks");
    fs::create_directories(kScreenshots);
    trace_ = std::make_unique<Trace>(dir_ / "trace.jsonl");
  }

  void TearDown() override {
    screenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    stop();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Starts the menu on the disc (the sample disc unless told), with the options given, and
  // waits for its start page.
  void start_menu(std::vector<std::string> env = {}, const fs::path& disc = kDisc,
                  const std::vector<std::string>& options = {}) {
    env.push_back("CDMENU_TRACE=" + trace_->path().string());
    env.push_back("CDMENU_INSTALL_MARK_DIR=" + (dir_ / "marks").string());
    std::vector<std::string> argv{kProgram.string()};
    argv.insert(argv.end(), options.begin(), options.end());
    pid_ = start(argv, disc, env);
    ASSERT_GT(pid_, 0);
    const auto window = trace_->await("window");
    ASSERT_TRUE(window) << "the window did not open";
    x0_ = static_cast<int>(number(*window, "x").value_or(0));
    y0_ = static_cast<int>(number(*window, "y").value_or(0));
    EXPECT_EQ(number(*window, "width"), 792);
    EXPECT_EQ(number(*window, "height"), 569);
    ASSERT_TRUE(trace_->await([](const std::string& l) {
      return Trace::is(l, "page_shown") && flag(l, "first");
    })) << "the start page was not shown";
    // Let the window settle, and take the pointer off it.
    std::this_thread::sleep_for(300ms);
  }

  // A copy of the sample disc, to change.
  fs::path copy_of_sample_disc() {
    const fs::path disc = dir_ / "disc";
    fs::copy(kDisc, disc, fs::copy_options::recursive);
    return disc;
  }

  // A copy of the sample disc whose start page shows `start_page` (Windows-1250) above the
  // two columns of featured programs, which are hidden.
  fs::path disc_with_start_page(const std::string& start_page) {
    const fs::path disc = copy_of_sample_disc();
    write_file(disc / "cdmenu" / "start.tmpl", start_page + kHiddenColumns);
    return disc;
  }

  // Whether the page view shows any pixel of the pure colour ("red" or "lime", say).
  bool page_shows(const std::string& colour) {
    const Rect page = place_of("infopanel");
    const fs::path shot = dir_ / "page.png";
    run({"import", "-window", "root", "-crop",
         std::to_string(page.w) + "x" + std::to_string(page.h) + "+" + std::to_string(page.x) +
             "+" + std::to_string(page.y),
         "+repage", shot.string()});
    const std::string out = run({"convert", shot.string(), "-fill", "black", "-fuzz", "8%",
                                 "+opaque", colour, "-format", "%[fx:maxima]", "info:"});
    return std::atof(out.c_str()) > 0.1;
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(50ms);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

  void screenshot(const std::string& name) {
    run({"import", "-window", "root", (kScreenshots / (name + ".png")).string()});
  }

  // A point of the window's client area on the screen.
  int sx(int x) const { return x0_ + x; }
  int sy(int y) const { return y0_ + y; }

  // The screen rectangle of a control placed by the program (its parent's place added).
  struct Rect {
    int x, y, w, h;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
  };
  Rect place_of(const std::string& control, const std::string& parent = {}) const {
    Rect r{x0_, y0_, 0, 0};
    if (!parent.empty()) {
      const auto p = trace_->last("place", parent);
      r.x += static_cast<int>(number(*p, "left").value_or(0));
      r.y += static_cast<int>(number(*p, "top").value_or(0));
    }
    const auto c = trace_->last("place", control);
    EXPECT_TRUE(c) << control;
    if (!c) return r;
    r.x += static_cast<int>(number(*c, "left").value_or(0));
    r.y += static_cast<int>(number(*c, "top").value_or(0));
    r.w = static_cast<int>(number(*c, "width").value_or(0));
    r.h = static_cast<int>(number(*c, "height").value_or(0));
    return r;
  }

  // Does something and waits for the page it brings: its links and controls on the screen.
  std::vector<Target> and_then_page(const std::function<void()>& action) {
    const std::size_t from = trace_->size();
    action();
    std::size_t at = 0;
    if (!trace_->await("page_shown", from, kPatience, &at)) {
      ADD_FAILURE() << "no page was shown";
      return {};
    }
    const auto links = trace_->await("page_links", at + 1);
    if (!links) {
      ADD_FAILURE() << "the page's links were not reported";
      return {};
    }
    return targets(*links);
  }

  // Presses on category button i of the bar (button i spans x 10 + 91 i + 1 to
  // 10 + 91 (i + 1)) and waits for the program page.
  std::vector<Target> choose_category(int i) {
    return and_then_page([&] {
      move_to(sx(10 + 91 * i + 45), sy(40 + 16));
      click_at(sx(10 + 91 * i + 46), sy(40 + 16));
    });
  }

  static const Target* find(const std::vector<Target>& ts,
                            const std::function<bool(const Target&)>& test) {
    for (const Target& t : ts) {
      if (test(t)) return &t;
    }
    return nullptr;
  }

  fs::path dir_;
  std::unique_ptr<Trace> trace_;
  pid_t pid_ = -1;
  int x0_ = 0, y0_ = 0;
};

// The number of colours in a part of the screen (1: nothing is drawn there).
int colours_in(int x, int y, int w, int h) {
  const std::string out = run({"import", "-window", "root", "-crop",
                               std::to_string(w) + "x" + std::to_string(h) + "+" +
                                   std::to_string(x) + "+" + std::to_string(y),
                               "+repage", "-format", "%k", "info:"});
  return out.empty() ? 0 : std::atoi(out.c_str());
}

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
