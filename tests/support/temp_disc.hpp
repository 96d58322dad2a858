#pragma once
// A disc in a temporary folder, removed when the test ends.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace cdmenu::testing {

class TempDisc {
 public:
  TempDisc() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() /
            ("cdmenu-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(root_ / "cdmenu");
  }
  ~TempDisc() { std::filesystem::remove_all(root_); }
  TempDisc(const TempDisc&) = delete;
  TempDisc& operator=(const TempDisc&) = delete;

  void write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void remove(const std::string& relative) const { std::filesystem::remove(root_ / relative); }
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

}  // namespace cdmenu::testing
