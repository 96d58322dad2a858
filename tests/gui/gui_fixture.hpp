#pragma once

// The fixture of the GUI tests: the real program on the sample disc, on a virtual screen (Xvfb),
// driven with xdotool like a person would, watched through its trace (CDMENU_TRACE,
// src/gui/trace.hpp) and through screenshots (ImageMagick `import`), which are kept in the build
// folder. Run through run-under-xvfb, which gives them the screen, or skips them without xvfb-run.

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
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "support/temp_disc.hpp"

extern char** environ;

namespace gui_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline const fs::path kSourceDir = CDMENU_SOURCE_DIR;
inline const fs::path kDisc = kSourceDir / "sample-disc";
inline const fs::path kProgram = CDMENU_EXE;
inline const fs::path kScreenshots = CDMENU_SCREENSHOT_DIR;
inline constexpr auto kPatience = 60s;  // a loaded machine starts a web engine slowly

// ---- processes ---------------------------------------------------------------------------------

// Starts argv in `directory` with `env` added to the environment; returns the pid.
inline pid_t start(const std::vector<std::string>& argv, const fs::path& directory,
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
inline std::string run(const std::vector<std::string>& argv, int* status = nullptr,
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

inline void xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  run(args);
  std::this_thread::sleep_for(150ms);
}

inline void move_to(int x, int y) {
  xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

inline void click_at(int x, int y, int button = 1) {
  move_to(x, y);
  xdotool({"click", std::to_string(button)});
}

// ---- the trace
// -----------------------------------------------------------------------------------

inline std::string unescape(const std::string& json) {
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

inline std::optional<long long> number(const std::string& line, const std::string& key) {
  std::smatch m;
  if (std::regex_search(line, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return std::stoll(m[1]);
  return std::nullopt;
}

inline std::string text(const std::string& line, const std::string& key) {
  std::smatch m;
  if (std::regex_search(line, m, std::regex("\"" + key + "\":\"((?:[^\"\\\\]|\\\\.)*)\""))) {
    return unescape(m[1]);
  }
  return {};
}

inline bool flag(const std::string& line, const std::string& key) {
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

inline std::vector<Target> targets(const std::string& page_links_line) {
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
inline bool fetch_from(const LoopbackServer& server, const std::string& path) {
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
inline std::string solid_bmp(int w, int h, std::uint32_t rgb) {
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

inline void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The start page's two columns of featured programs, out of sight.
inline const std::string kHiddenColumns =
    "\n<div style=\"display:none\">\n%kolumna_lewa\n%kolumna_prawa\n</div>\n";

// ---- the fixture
// ---------------------------------------------------------------------------------

class Gui : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "marks");
    fs::create_directories(kScreenshots);
    trace_ = std::make_unique<Trace>(dir_ / "trace.jsonl");
  }

  void TearDown() override {
    screenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A failed test shows what the program did last, which is what its failure needs explained.
    if (HasFailure()) {
      const auto lines = trace_->lines();
      const std::size_t from = lines.size() > 40 ? lines.size() - 40 : 0;
      std::cerr << "The end of the program's trace:\n";
      for (std::size_t i = from; i < lines.size(); ++i)
        std::cerr << lines[i].substr(0, 300) << "\n";
    }
    stop();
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

  // The test's own folder, removed after the menu has ended.
  cdmenu::test_support::TempDisc folder_;
  const fs::path dir_ = folder_.path();
  std::unique_ptr<Trace> trace_;
  pid_t pid_ = -1;
  int x0_ = 0, y0_ = 0;
};

// The number of colours in a part of the screen (1: nothing is drawn there).
inline int colours_in(int x, int y, int w, int h) {
  const std::string out = run({"import", "-window", "root", "-crop",
                               std::to_string(w) + "x" + std::to_string(h) + "+" +
                                   std::to_string(x) + "+" + std::to_string(y),
                               "+repage", "-format", "%k", "info:"});
  return out.empty() ? 0 : std::atoi(out.c_str());
}

}  // namespace gui_test
