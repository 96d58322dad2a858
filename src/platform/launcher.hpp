#pragma once
// Starting installers and opening documents on Linux.
//
// - A program is started from its folder and not waited for. It runs in a session of its
//   own, with the menu's environment; the menu reaps nothing later because the program is
//   started by a short-lived intermediate child (double fork), so it never becomes a zombie
//   of ours and it goes on running when the menu ends.
// - What a program is, is read from the file's first bytes, never from its run bit (discs
//   are often mounted with every file executable, or with none):
//     "MZ"       a Windows program: `wine PROGRAM` when wine is on PATH, else nothing is
//                started and the menu says that Wine runs it (a program is never handed to
//                the desktop's opener, which may take it for a document);
//     ELF        runs itself: execve when it has the run bit, else through the program
//                interpreter it names (PT_INTERP, the dynamic loader), else (a static
//                program without the run bit) from a sealed in-memory copy;
//     "#!"       a script: its interpreter line is read by this code (Linux rules: the
//                interpreter, then at most one argument, the rest of the line; a CR before
//                the line break is dropped, as discs are made on Windows) and the
//                interpreter is started with the script's path; the run bit is not needed;
//     otherwise  nothing is started (as CreateProcess fails on a file that is no program).
//   A Windows batch file (".bat", ".cmd") is a Windows program too, whatever its first bytes.
// - A ".msi" package (the name, letter case ignored) goes to `wine msiexec /i PACKAGE` when
//   wine is on PATH; else nothing is started and the menu says that Wine installs it.
// - Opening a file with the shell opens a document or folder with the desktop's opener; a
//   file that is a Windows program or a package is started as above instead, as the shell
//   of Windows runs a program it is asked to open.
// - What came of it is told at once (LaunchOutcome) where it is known at once; the opener's
//   own answer comes later (Opener::Answer).
// - No text from a disc or a page ever passes through /bin/sh: programs are started with
//   execve and an argument vector.
// - Every path goes through DiscFs: nothing outside the disc root is started or opened.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disc_fs.hpp"
#include "platform/opener.hpp"

namespace cdmenu::platform {

// The first file named `name` with the run bit in the folders of PATH, or nothing.
std::optional<std::string> find_program(std::string_view name);

// Starts argv[0] (an absolute path) with the arguments argv in `directory` (empty: the
// current one), not waited for, in a new session, reaped at once (double fork). Returns
// whether the program was executed (an exec failure is reported back through a pipe).
bool spawn_detached(const std::vector<std::string>& argv, const std::string& directory);
// The same as a child of ours, in a new session, to be reaped by the caller: its process id,
// or -1 when it could not be executed (then it has been reaped already).
pid_t spawn_child(const std::vector<std::string>& argv, const std::string& directory);

// What the file's first bytes say it is.
enum class ProgramKind { Missing, Windows, Elf, Script, Unknown };
ProgramKind program_kind(const std::string& fs_path);

// The interpreter line of a "#!" script split by the Linux rules: the interpreter and at
// most one argument. Nothing when the file is not such a script.
std::optional<std::vector<std::string>> script_interpreter(const std::string& fs_path);

// What came of a start or an open, as far as it is known at once.
enum class LaunchOutcome {
  Started,      // the program runs, or the opener has the target (its answer comes later)
  NeedsWine,    // a Windows program or package, and Wine is not installed
  NotAProgram,  // a file of a kind nothing here can run
  NotFound,     // no such file (or it lies outside the disc)
  NoOpener,     // nothing to open documents and folders with (xdg-open, gio)
  Failed,       // the program could not be executed
};
std::ostream& operator<<(std::ostream& out, LaunchOutcome outcome);

// How a program file is started or a target opened: the argument vector to execute, or the
// opener, or nothing and why.
struct LaunchPlan {
  enum class How { Exec, ExecInMemory, Opener, Nothing };
  How how = How::Nothing;
  std::vector<std::string> argv;  // Exec and ExecInMemory (argv[0] then names the program)
  std::string target;             // Opener: the absolute path or URI to open
  std::string directory;          // the folder it starts in (file system path)
  LaunchOutcome refusal = LaunchOutcome::NotAProgram;  // Nothing: why
};

class Launcher {
 public:
  using ProgramFinder = std::function<std::optional<std::string>(std::string_view)>;

  explicit Launcher(Opener& opener, ProgramFinder find = find_program);

  // ---- the program's operations (Windows-1250 program paths, resolved through `disc`) ------
  // Starting a process: `program` is a bare file name found in `directory`, or a
  // path; `directory` is cd_root + "\" + a folder part.
  LaunchPlan plan_start(const DiscFs& disc, std::string_view program,
                        std::string_view directory) const;
  LaunchOutcome start_process(const DiscFs& disc, std::string_view program,
                              std::string_view directory, Opener::Answer answer = {});
  // Opening with the shell: a file, folder or address. A URI (looks_like_uri) is
  // passed as it is (as UTF-8), except a file: address, which is refused as every path
  // outside the disc is; a text beginning with "www." that names no file becomes an
  // http:// address; anything else is a path, relative ones taken in `directory` (a program
  // path, may be empty: the disc root). A path that names nothing is not handed on
  // (NotFound). A Windows program or a package is started, not opened.
  LaunchPlan plan_open(const DiscFs& disc, std::string_view target,
                       std::string_view directory) const;
  LaunchOutcome open_with_shell(const DiscFs& disc, std::string_view target,
                                std::string_view directory, Opener::Answer answer = {});

  // ---- file system level ----------------------------------------------------------------------
  // How the program file is started (its folder not yet set).
  LaunchPlan plan(const std::string& fs_program) const;
  // A package: wine msiexec /i, or nothing.
  LaunchPlan plan_package(const std::string& fs_package) const;
  LaunchOutcome launch(const std::string& fs_program, const std::string& fs_directory,
                       Opener::Answer answer = {});
  // Carries the plan out; the opener's answer, if the opener is asked, comes to `answer`.
  LaunchOutcome carry_out(const LaunchPlan& plan, Opener::Answer answer = {});

 private:
  Opener& opener_;
  ProgramFinder find_;
};

}  // namespace cdmenu::platform
