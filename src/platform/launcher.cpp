#include "platform/launcher.hpp"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "text/cp1250.hpp"

extern char** environ;

namespace cdmenu::platform {
namespace {

// Reads up to `count` bytes from the file's start ("" when it cannot be read).
std::string read_head(const std::string& fs_path, std::size_t count) {
  std::ifstream in(fs_path, std::ios::binary);
  if (!in) return {};
  std::string head(count, '\0');
  in.read(head.data(), static_cast<std::streamsize>(count));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

bool is_regular_file(const std::string& fs_path) {
  struct stat st {};
  return ::stat(fs_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ends_with_ci(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return text::equal_ci(text.substr(text.size() - suffix.size()), suffix);
}

#if __SIZEOF_POINTER__ == 8
using ElfHeader = Elf64_Ehdr;
using ElfProgramHeader = Elf64_Phdr;
constexpr unsigned char kElfClass = ELFCLASS64;
#else
using ElfHeader = Elf32_Ehdr;
using ElfProgramHeader = Elf32_Phdr;
constexpr unsigned char kElfClass = ELFCLASS32;
#endif

// The PT_INTERP of a little-endian ELF file of this machine's word size, if any.
std::optional<std::string> elf_interpreter(const std::string& fs_path) {
  std::ifstream in(fs_path, std::ios::binary);
  if (!in) return std::nullopt;
  ElfHeader eh{};
  if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh)) return std::nullopt;
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
  if (eh.e_ident[EI_CLASS] != kElfClass || eh.e_ident[EI_DATA] != ELFDATA2LSB ||
      eh.e_phentsize != sizeof(ElfProgramHeader)) {
    return std::nullopt;
  }
  for (int i = 0; i < eh.e_phnum; ++i) {
    ElfProgramHeader ph{};
    in.seekg(static_cast<std::streamoff>(eh.e_phoff + static_cast<std::uint64_t>(i) * sizeof ph));
    if (!in.read(reinterpret_cast<char*>(&ph), sizeof ph)) return std::nullopt;
    if (ph.p_type != PT_INTERP) continue;
    if (ph.p_filesz == 0 || ph.p_filesz > 4096) return std::nullopt;
    std::string interp(ph.p_filesz, '\0');
    in.seekg(static_cast<std::streamoff>(ph.p_offset));
    if (!in.read(interp.data(), static_cast<std::streamsize>(interp.size()))) return std::nullopt;
    interp.resize(std::strlen(interp.c_str()));
    if (interp.empty() || interp[0] != '/') return std::nullopt;
    return interp;
  }
  return std::nullopt;
}

// A sealed, close-on-exec in-memory copy of the file, for a static program without the run
// bit; -1 when it cannot be made.
int memory_copy(const std::string& fs_path) {
  const int src = ::open(fs_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (src < 0) return -1;
  const int fd = static_cast<int>(::syscall(SYS_memfd_create, "cdmenu-program", MFD_CLOEXEC));
  if (fd < 0) {
    ::close(src);
    return -1;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(src, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(src);
      ::close(fd);
      return -1;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ::close(src);
        ::close(fd);
        return -1;
      }
      done += w;
    }
  }
  ::close(src);
  ::fchmod(fd, 0500);
  return fd;
}

// Everything a child needs to execute the program, prepared before fork(): after it, in a
// process that may have other threads, only async-signal-safe calls are made.
struct ExecArgs {
  ExecArgs(const std::vector<std::string>& argv, const std::string& directory) {
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    dir = directory.empty() ? nullptr : directory.c_str();
  }
  std::vector<char*> args;
  const char* dir = nullptr;
  char** env = environ;
};

// In the program's process: plain signal state, the folder, then exec; an exec failure is
// written to `report` and the process ends.
[[noreturn]] void exec_in_child(const ExecArgs& a, int exec_fd, int report) {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) ::sigaction(s, &dfl, nullptr);
#ifdef SYS_close_range
  // The menu's descriptors (the display connection, the page view's sockets) are not the
  // program's business: close them on exec. Fails harmlessly on old kernels.
  ::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */);
#endif
  int error = 0;
  if (a.dir != nullptr && ::chdir(a.dir) != 0) {
    error = errno;
  } else if (exec_fd >= 0) {
    ::syscall(SYS_execveat, exec_fd, "", a.args.data(), a.env, AT_EMPTY_PATH);
    error = errno;
  } else {
    ::execve(a.args[0], a.args.data(), a.env);
    error = errno;
  }
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// Whether the exec succeeded: the pipe closed on exec with nothing written.
bool executed(int report) {
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report);
  return n == 0;
}

void reap(pid_t child, int& status) {
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

bool startable(const std::vector<std::string>& argv, int exec_fd) {
  return !argv.empty() && (exec_fd >= 0 || (!argv[0].empty() && argv[0][0] == '/'));
}

// The double fork: the program is no child of ours, so nothing needs reaping later.
bool spawn(const std::vector<std::string>& argv, const std::string& directory, int exec_fd) {
  if (!startable(argv, exec_fd)) return false;
  const ExecArgs args(argv, directory);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;

  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    // Intermediate child: a session of its own for the program, then gone at once.
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    exec_in_child(args, exec_fd, report[1]);
  }
  ::close(report[1]);
  int status = 0;
  reap(child, status);
  const bool ran = executed(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && ran;
}

std::string folder_of(const std::string& fs_path) {
  const auto slash = fs_path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : fs_path.substr(0, slash);
}

}  // namespace

std::optional<std::string> find_program(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + std::string(name);
      if (is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

bool spawn_detached(const std::vector<std::string>& argv, const std::string& directory) {
  return spawn(argv, directory, -1);
}

pid_t spawn_child(const std::vector<std::string>& argv, const std::string& directory) {
  if (!startable(argv, -1)) return -1;
  const ExecArgs args(argv, directory);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    exec_in_child(args, -1, report[1]);
  }
  ::close(report[1]);
  if (executed(report[0])) return child;
  int status = 0;
  reap(child, status);
  return -1;
}

std::ostream& operator<<(std::ostream& out, LaunchOutcome outcome) {
  static constexpr const char* kNames[] = {"started",   "needs wine", "not a program",
                                           "not found", "no opener",  "failed"};
  return out << kNames[static_cast<int>(outcome)];
}

ProgramKind program_kind(const std::string& fs_path) {
  if (!is_regular_file(fs_path)) return ProgramKind::Missing;
  // Batch files are text, and Windows' own.
  if (ends_with_ci(fs_path, ".bat") || ends_with_ci(fs_path, ".cmd")) return ProgramKind::Windows;
  const std::string head = read_head(fs_path, 4);
  if (head.size() >= 2 && head[0] == 'M' && head[1] == 'Z') return ProgramKind::Windows;
  if (head.size() >= 4 && head.compare(0, 4,
                                       "\x7f"
                                       "ELF") == 0)
    return ProgramKind::Elf;
  if (head.size() >= 2 && head[0] == '#' && head[1] == '!') return ProgramKind::Script;
  return ProgramKind::Unknown;
}

std::optional<std::vector<std::string>> script_interpreter(const std::string& fs_path) {
  // Linux reads at most 256 bytes of the first line (BINPRM_BUF_SIZE).
  std::string head = read_head(fs_path, 256);
  if (head.size() < 2 || head[0] != '#' || head[1] != '!') return std::nullopt;
  std::string_view line(head);
  line.remove_prefix(2);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && (blank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
  std::size_t end = 0;
  while (end < line.size() && !blank(line[end])) ++end;
  std::vector<std::string> result{std::string(line.substr(0, end))};
  if (result[0].empty() || result[0][0] != '/' || result[0].find('\0') != std::string::npos) {
    return std::nullopt;
  }
  std::string_view rest = line.substr(end);
  while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty()) result.emplace_back(rest);
  return result;
}

Launcher::Launcher(Opener& opener, ProgramFinder find) : opener_(opener), find_(std::move(find)) {}

LaunchPlan Launcher::plan(const std::string& fs_program) const {
  LaunchPlan plan;
  if (fs_program.empty() || fs_program[0] != '/') {
    plan.refusal = LaunchOutcome::NotFound;
    return plan;
  }
  if (ends_with_ci(fs_program, ".msi")) return plan_package(fs_program);
  switch (program_kind(fs_program)) {
    case ProgramKind::Missing:
      plan.refusal = LaunchOutcome::NotFound;
      break;
    case ProgramKind::Unknown:
      break;
    case ProgramKind::Windows:
      if (auto wine = find_("wine")) {
        plan.how = LaunchPlan::How::Exec;
        plan.argv = {*wine, fs_program};
      } else {
        plan.refusal = LaunchOutcome::NeedsWine;
      }
      break;
    case ProgramKind::Elf:
      if (::access(fs_program.c_str(), X_OK) == 0) {
        plan.how = LaunchPlan::How::Exec;
        plan.argv = {fs_program};
      } else if (auto interp = elf_interpreter(fs_program)) {
        plan.how = LaunchPlan::How::Exec;
        plan.argv = {*interp, fs_program};
      } else {
        plan.how = LaunchPlan::How::ExecInMemory;
        plan.argv = {fs_program};
      }
      break;
    case ProgramKind::Script:
      if (auto interp = script_interpreter(fs_program)) {
        plan.how = LaunchPlan::How::Exec;
        plan.argv = std::move(*interp);
        plan.argv.push_back(fs_program);
      }
      break;
  }
  return plan;
}

LaunchPlan Launcher::plan_package(const std::string& fs_package) const {
  LaunchPlan plan;
  if (!is_regular_file(fs_package)) {
    plan.refusal = LaunchOutcome::NotFound;
  } else if (auto wine = find_("wine")) {
    plan.how = LaunchPlan::How::Exec;
    plan.argv = {*wine, "msiexec", "/i", fs_package};
  } else {
    plan.refusal = LaunchOutcome::NeedsWine;
  }
  return plan;
}

LaunchOutcome Launcher::launch(const std::string& fs_program, const std::string& fs_directory,
                               Opener::Answer answer) {
  LaunchPlan p = plan(fs_program);
  p.directory = fs_directory;
  return carry_out(p, std::move(answer));
}

LaunchOutcome Launcher::carry_out(const LaunchPlan& p, Opener::Answer answer) {
  switch (p.how) {
    case LaunchPlan::How::Exec:
      return spawn(p.argv, p.directory, -1) ? LaunchOutcome::Started : LaunchOutcome::Failed;
    case LaunchPlan::How::ExecInMemory: {
      const int fd = memory_copy(p.argv.front());
      if (fd < 0) return LaunchOutcome::Failed;
      const bool started = spawn(p.argv, p.directory, fd);
      ::close(fd);
      return started ? LaunchOutcome::Started : LaunchOutcome::Failed;
    }
    case LaunchPlan::How::Opener:
      return opener_.open(p.target, p.directory, std::move(answer)) ? LaunchOutcome::Started
                                                                    : LaunchOutcome::NoOpener;
    case LaunchPlan::How::Nothing:
      break;
  }
  return p.refusal;
}

LaunchPlan Launcher::plan_start(const DiscFs& disc, std::string_view program,
                                std::string_view directory) const {
  const std::string fs_directory = disc.resolve(directory);
  std::string fs_program;
  if (program.find('\\') == std::string_view::npos && program.find('/') == std::string_view::npos &&
      program.find(':') == std::string_view::npos) {
    // A bare file name, found in the folder the program starts from.
    std::string joined(directory);
    if (!joined.empty() && joined.back() != '\\') joined += '\\';
    joined += program;
    fs_program = disc.resolve(joined);
  } else {
    fs_program = disc.resolve(program);
  }
  LaunchPlan p = plan(fs_program);
  p.directory = fs_directory;
  return p;
}

LaunchOutcome Launcher::start_process(const DiscFs& disc, std::string_view program,
                                      std::string_view directory, Opener::Answer answer) {
  return carry_out(plan_start(disc, program, directory), std::move(answer));
}

LaunchPlan Launcher::plan_open(const DiscFs& disc, std::string_view target,
                               std::string_view directory) const {
  LaunchPlan p;
  p.refusal = LaunchOutcome::NotFound;
  if (target.empty()) return p;
  p.directory = disc.resolve(directory);
  const auto to_opener = [&p](std::string what) {
    p.how = LaunchPlan::How::Opener;
    p.target = std::move(what);
    return p;
  };
  if (looks_like_uri(target)) {
    // A file: address names a file of the computer, not of the disc.
    if (text::equal_ci(target.substr(0, 5), "file:")) return p;
    return to_opener(text::to_utf8(target));
  }

  // A path: relative ones are taken in `directory`; a path of the program's own form
  // (cd_root and a disc path, or a path from the root) is resolved as it stands.
  std::string program_path;
  const std::string& root = disc.cd_root();
  const bool absolute = target.front() == '\\' || target.front() == '/' ||
                        (target.size() > root.size() && target.substr(0, root.size()) == root &&
                         (target[root.size()] == '\\' || target[root.size()] == '/')) ||
                        target == root;
  if (absolute || directory.empty()) {
    program_path = std::string(target);
  } else {
    program_path = std::string(directory);
    if (program_path.back() != '\\') program_path += '\\';
    program_path += target;
  }
  std::string fs_target = disc.resolve(program_path);
  if (text::equal_ci(target.substr(0, std::min<std::size_t>(4, target.size())), "www.") &&
      !disc.entry_exists(program_path)) {
    return to_opener("http://" + text::to_utf8(target));
  }
  // A package or a Windows program is started from its own folder, as the shell of Windows
  // runs it; it never goes to the opener, which may take it for a document.
  if (ends_with_ci(target, ".msi") ||
      (disc.file_exists(program_path) && program_kind(fs_target) == ProgramKind::Windows)) {
    LaunchPlan started = plan(fs_target);
    started.directory = folder_of(fs_target);
    return started;
  }
  // A file or folder that is not there is not handed on: the shell's open fails silently,
  // as ShellExecute does (the view then follows an .html link itself).
  if (fs_target.empty() || fs_target[0] != '/' || !disc.entry_exists(program_path)) return p;
  return to_opener(fs_target);
}

LaunchOutcome Launcher::open_with_shell(const DiscFs& disc, std::string_view target,
                                        std::string_view directory, Opener::Answer answer) {
  return carry_out(plan_open(disc, target, directory), std::move(answer));
}

}  // namespace cdmenu::platform
