#pragma once
// A folder of a test's own under the temporary directory, to make a disc (or any files) in,
// removed with everything in it when the object goes, even where the test made parts of it
// read-only.
//
// Paths inside it are given as on the disc, with "\" or "/" between components. A leading
// separator stands for the folder itself, so a path meant for inside never lands outside.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#ifndef CDMENU_SAMPLE_DISC
#error "CDMENU_SAMPLE_DISC names the sample disc folder (link cdmenu_test_support)"
#endif

namespace cdmenu::test_support {

// What a new folder holds.
enum class Start { Empty, SampleDiscCopy };

class TempDisc {
 public:
  // `name` starts the folder's own name; it may hold letters beyond ASCII, in UTF-8.
  explicit TempDisc(Start start = Start::Empty, std::string_view name = "cdmenu-test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder " + pattern);
    }
    root_ = pattern;
    if (start == Start::SampleDiscCopy) {
      std::filesystem::copy(CDMENU_SAMPLE_DISC, root_, std::filesystem::copy_options::recursive);
    }
  }
  ~TempDisc() {
    std::error_code ignored;
    make_folders_writable(ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  TempDisc(const TempDisc&) = delete;
  TempDisc& operator=(const TempDisc&) = delete;

  // The folder itself, as a disc's root is given to the program.
  const std::string& root() const { return root_; }

  // A path inside the folder, of this file system; without one, the folder itself.
  std::filesystem::path path(std::string_view disc_path = "") const {
    std::string relative(disc_path);
    for (char& c : relative) {
      if (c == '\\') c = '/';
    }
    relative.erase(0, relative.find_first_not_of('/'));
    return relative.empty() ? std::filesystem::path(root_)
                            : std::filesystem::path(root_) / relative;
  }

  // Writes a whole file, making the folders on its way.
  void write(std::string_view disc_path, std::string_view bytes) const {
    const std::filesystem::path file = path(disc_path);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  // Removes a file, or a folder with everything in it.
  void remove(std::string_view disc_path) const { std::filesystem::remove_all(path(disc_path)); }
  // Makes a folder and the folders on its way.
  void mkdir(std::string_view disc_path) const {
    std::filesystem::create_directories(path(disc_path));
  }

 private:
  // A test may leave read-only folders behind; what a link points at is not ours to change.
  void make_folders_writable(std::error_code& error) const {
    const auto writable = [&error](const std::filesystem::path& folder) {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    };
    writable(root_);
    for (auto it = std::filesystem::recursive_directory_iterator(root_, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) writable(it->path());
    }
  }

  std::string root_;
};

}  // namespace cdmenu::test_support
