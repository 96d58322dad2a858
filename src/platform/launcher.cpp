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

// The double fork. Everything the children need is prepared before fork(): after it, in a
// process that may have other threads, only async-signal-safe calls are made.
bool spawn(const std::vector<std::string>& argv, const std::string& directory, int exec_fd) {
  if (argv.empty() || (exec_fd < 0 && (argv[0].empty() || argv[0][0] != '/'))) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const char* dir = directory.empty() ? nullptr : directory.c_str();
  char** env = environ;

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
    // The program's process: plain signal state, the folder, then exec.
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
    if (dir != nullptr && ::chdir(dir) != 0) {
      error = errno;
    } else if (exec_fd >= 0) {
      ::syscall(SYS_execveat, exec_fd, "", args.data(), env, AT_EMPTY_PATH);
      error = errno;
    } else {
      ::execve(args[0], args.data(), env);
      error = errno;
    }
    ssize_t ignored = ::write(report[1], &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  const bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return forked && n == 0;  // the pipe closed on exec: the program runs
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

ProgramKind program_kind(const std::string& fs_path) {
  if (!is_regular_file(fs_path)) return ProgramKind::Missing;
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
  switch (program_kind(fs_program)) {
    case ProgramKind::Missing:
    case ProgramKind::Unknown:
      break;
    case ProgramKind::Windows:
      if (auto wine = find_("wine")) {
        plan.how = LaunchPlan::How::Exec;
        plan.argv = {*wine, fs_program};
      } else {
        plan.how = LaunchPlan::How::Opener;
        plan.target = fs_program;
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

bool Launcher::launch(const std::string& fs_program, const std::string& fs_directory) {
  if (fs_program.empty() || fs_program[0] != '/') return false;
  if (ends_with_ci(fs_program, ".msi")) return open_package(fs_program, fs_directory);
  LaunchPlan p = plan(fs_program);
  switch (p.how) {
    case LaunchPlan::How::Exec:
      return spawn(p.argv, fs_directory, -1);
    case LaunchPlan::How::ExecInMemory: {
      const int fd = memory_copy(fs_program);
      if (fd < 0) return false;
      const bool started = spawn(p.argv, fs_directory, fd);
      ::close(fd);
      return started;
    }
    case LaunchPlan::How::Opener:
      return opener_.open(p.target, fs_directory);
    case LaunchPlan::How::Nothing:
      break;
  }
  return false;
}

bool Launcher::open_package(const std::string& fs_package, const std::string& fs_directory) {
  if (!is_regular_file(fs_package)) return opener_.open(fs_package, fs_directory);
  if (auto wine = find_("wine"))
    return spawn({*wine, "msiexec", "/i", fs_package}, fs_directory, -1);
  return opener_.open(fs_package, fs_directory);
}

bool Launcher::start_process(const DiscFs& disc, std::string_view program,
                             std::string_view directory) {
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
  return launch(fs_program, fs_directory);
}

bool Launcher::open_with_shell(const DiscFs& disc, std::string_view target,
                               std::string_view directory) {
  if (target.empty()) return false;
  const std::string fs_directory = disc.resolve(directory);
  if (looks_like_uri(target)) {
    // A file: address names a file of the computer, not of the disc.
    if (text::equal_ci(target.substr(0, 5), "file:")) return false;
    return opener_.open(text::to_utf8(target), fs_directory);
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
    return opener_.open("http://" + text::to_utf8(target), fs_directory);
  }
  // A package goes to the shell even when it is missing (the shell reports it).
  if (ends_with_ci(target, ".msi")) return open_package(fs_target, folder_of(fs_target));
  // A file or folder that is not there is not handed on: the shell's open fails silently,
  // as ShellExecute does (the view then follows an .html link itself).
  if (fs_target.empty() || fs_target[0] != '/' || !disc.entry_exists(program_path)) return false;
  return opener_.open(fs_target, fs_directory);
}

}  // namespace cdmenu::platform
