#pragma once
// The catalogue model as the tool loads it: the same loader the menu uses, with the
// menu's measures (the program list's font and width), and the messages collected instead of shown.

#include <string>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "platform/disc_fs.hpp"

namespace cdmenu::tool {

class DiscModel : public catalogue::CatalogueHost {
 public:
  explicit DiscModel(const platform::DiscFs& disc);

  const platform::DiscFs& disc() const override { return disc_; }
  std::vector<catalogue::kategoria>& categories() override { return categories_; }
  void set_issue_label(const std::string& label) override { issue_label_ = label; }
  void set_caption(const std::string& caption) override { caption_ = caption; }
  void reset_selection() override {}
  void show_message(const std::string& text) override { messages_.push_back(text); }
  int name_width(std::string_view name) override;
  int list_panel_width() const override;
  int row_unit() const override { return row_unit_; }
  void clear_category_pictures() override {}
  void compose_category_pictures(const catalogue::kategoria&, std::string_view) override {}

  const std::string& issue_label() const { return issue_label_; }
  const std::string& caption() const { return caption_; }
  const std::vector<std::string>& messages() const { return messages_; }
  const std::vector<catalogue::kategoria>& model() const { return categories_; }

 private:
  const platform::DiscFs& disc_;
  std::vector<catalogue::kategoria> categories_;
  std::string issue_label_;
  std::string caption_ = "CD menu";
  std::vector<std::string> messages_;
  int row_unit_;
};

}  // namespace cdmenu::tool
