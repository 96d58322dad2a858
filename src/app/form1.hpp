#pragma once
// TForm1, the main window: its working state, its construction and closing, the view modes
// and layout, and every event handler. It knows no toolkit: it reaches the screen, the page
// view and the operating system through Platform.

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/controls.hpp"
#include "app/keys.hpp"
#include "app/platform.hpp"
#include "catalogue/catalogue.hpp"
#include "gfx/bitmap32.hpp"
#include "gfx/scale.hpp"
#include "nav/category_pictures.hpp"
#include "nav/program_list.hpp"
#include "nav/title_panel.hpp"
#include "pages/template_holder.hpp"
#include "platform/disc_fs.hpp"
#include "search/archive_search.hpp"
#include "search/search.hpp"

namespace cdmenu::app {

enum ViewMode : std::int32_t {
  view_full = 0,
  view_category = 1,
  view_results = 2,
  view_start = 100,
};

// Modifier keys held when a key is released.
struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// What reloading the disc came to. A disc that does not load leaves the window as it was.
struct ReloadOutcome {
  enum class Status { Reloaded, Failed };
  Status status = Status::Reloaded;
  // The fault that stopped the load, as the error box would show it, led by its file, line
  // and column where the fault has a place.
  std::string fault;
};
std::ostream& operator<<(std::ostream& out, const ReloadOutcome& outcome);

// The virtual key code of the letter C.
inline constexpr int kKeyC = 67;

class TForm1 {
 public:
  // Constructs the window on the disc at cd_root (the current directory, without a trailing
  // separator). Errors of the platform escape: the start has failed and the program ends.
  TForm1(Platform& platform, std::string cd_root);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // ---- events ---------------------------------------------------------------------------------
  void FormResize();
  // The screen's scale factor may have changed (the window moved to another screen): the
  // panels are drawn again at the new one.
  void FormScaleChange();
  void FormClose();
  void FormMouseMove();
  void logosMouseMove();
  void menukategoriiMouseMove(int x, int y);
  void menukategoriiMouseDown();
  void menupanelMouseMove(int x, int y);
  void menupanelMouseDown();
  void skrollistyScroll(int position);
  void tytulowypanelMouseMove();
  void tytulowypanelMouseDown(int x, int y);
  void infopanelMouseMove();
  void label_mouse_enter(Control label);
  void label_mouse_leave(Control label);
  // A press on one of the five bottom labels goes to that label's handler.
  void label_mouse_down(Control label);
  void home_labelMouseDown();
  void archi_labelMouseDown();
  void wwydaniu_labelMouseDown();
  void redakcja_labelMouseDown();
  void pomoc_labelMouseDown();
  void szukaj_buttonClick();
  void infopanelHotSpotClick(const std::string& href);
  void infopanelFormSubmit(const std::string& action, const std::vector<std::string>& fields);
  // A key released in the page view. key: the key's virtual code (kKeyC for C).
  void infopanelKeyUp(int key, Modifiers modifiers);
  void infopanelRightClick();
  void Kopiuj1Click();
  // The desktop's opener could not open what the window gave it (its answer comes after the
  // click's handler has returned): `target` and `directory` as given to open_with_shell.
  void shell_open_failed(const std::string& target, const std::string& directory);

  // ---- the keyboard and the wheel --------------------------------------------------------------
  // The keyboard's focus went to the control (one of kFocusOrder).
  void control_focused(Control control);
  // A key pressed while focused() has the focus. A key that moves a mark or presses a control
  // goes through the pointer's own handlers, so the panels look as the pointer leaves them.
  KeyUse key_down(Key key, Modifiers modifiers);
  // The wheel over the program list or its scroll bar, turned `notches` away from the reader
  // (negative: towards): the list scrolls by whole rows.
  void menupanelMouseWheel(int notches);
  // The control that has the keyboard's focus, if one of kFocusOrder has it.
  std::optional<Control> focused() const { return focus_; }

  // ---- operations -----------------------------------------------------------------------------
  void apply_view_mode();
  void paint_category_bar();
  void compose_program_panel();
  void render_program_list();
  void paint_title_panel();
  void build_start_page();
  void show_program_page();
  void show_archive_page();
  // Loads again what the construction loads (skins, font, catalogue, licences, logo, archive
  // index) and puts the reader back where they were: the same view, category and program
  // (or the nearest that still exists), static page, search or archive results, and the page
  // scrolled to page_position. The disc is first loaded on the side; when that fails, nothing
  // on screen changes and the outcome names the fault.
  ReloadOutcome reload(int page_position);

  // ---- what the front end and the tests read --------------------------------------------------
  // The buffer of a paint box: logos, menukategorii, menupanel or tytulowypanel, drawn at the
  // screen's scale (its size is the control's times the scale factor).
  const gfx::Bitmap32& paint_box(Control control) const;
  // The scale the paint boxes are drawn at: the screen's, as the platform gave it last.
  gfx::Scale scale() const { return scale_; }
  const ControlState& control_state(Control control) const;
  std::uint32_t label_colour(Control label) const;
  int list_scroll_position() const { return scroll_.position; }
  int list_scroll_max() const { return scroll_.max; }
  Selection no_select() const { return no_select_; }
  const std::string& caption() const { return caption_; }
  // The pictures of the loaded catalogue's categories, made when first drawn.
  nav::CategoryPictures& category_pictures() { return category_pictures_; }
  const nav::SystemPictures& system_pictures() const { return system_; }
  const pages::TemplateHolder& holder() const { return HTML; }

  // ---- the working state, in its order --------------------------------------------------------
  // The state the behaviour names is read and set here; the rest of it is the window's own,
  // read through the accessors below and written only by its handlers.
  std::string cd_root;
  std::string issue_label;
  std::int32_t hover_category = -1;
  std::int32_t current_category = -1;
  std::int32_t hover_element = -1;
  std::int32_t current_element = -1;
  gfx::Bitmap32 przycisk;
  gfx::Bitmap32 przycisk_alfa;
  gfx::Bitmap32 dprzycisk;
  gfx::Bitmap32 dprzycisk_alfa;
  gfx::Bitmap32 przycisk_szary;
  gfx::Bitmap32 list_image;
  std::int32_t view_mode = view_start;
  std::int32_t archive_issue = 0;
  std::string saved_page;
  std::string requirements_text;

  // The model: the loaded catalogue's categories.
  const std::vector<catalogue::kategoria>& categories() const { return categories_; }
  // The lines of the archive index, one past issue each.
  const std::vector<std::string>& archive_index() const { return archive_index_; }
  // The height of one text line of the program list.
  std::int32_t row_unit() const { return row_unit_; }
  // The licence box's entries, entry 0 being "dowolna".
  const std::vector<std::string>& licence_entries() const { return licence_entries_; }
  const platform::DiscFs& disc() const { return disc_; }
  // A program name's width in the program list's font, and the list's width: what a name's
  // row height is chosen by.
  int name_width(std::string_view name);
  int list_panel_width() const;

 private:
  // What the catalogue's loader and the archive search read and write of the window.
  class ModelHost final : public catalogue::CatalogueHost, public search::ArchiveSearchHost {
   public:
    explicit ModelHost(TForm1& form) : form_(form) {}
    // CatalogueHost
    const platform::DiscFs& disc() const override { return form_.disc_; }
    std::vector<catalogue::kategoria>& categories() override { return form_.categories_; }
    void set_issue_label(const std::string& label) override { form_.issue_label = label; }
    void set_caption(const std::string& caption) override { form_.set_caption(caption); }
    void reset_selection() override { form_.reset_selection(); }
    void show_message(const std::string& text) override { form_.show_message(text); }
    int name_width(std::string_view name) override { return form_.name_width(name); }
    int list_panel_width() const override { return form_.list_panel_width(); }
    int row_unit() const override { return form_.row_unit_; }
    void clear_category_pictures() override { form_.clear_category_pictures(); }
    void compose_category_pictures(const catalogue::kategoria& category,
                                   std::string_view label) override {
      form_.category_pictures_.add(category.kolor, label);
    }
    // ArchiveSearchHost
    catalogue::CatalogueHost& catalogue_host() override { return *this; }
    void set_archive_issue(std::int32_t issue) override { form_.archive_issue = issue; }
    const std::vector<std::string>& archive_index() const override { return form_.archive_index_; }
    const std::vector<std::string>& licence_entries() const override {
      return form_.licence_entries_;
    }
    pages::TemplateHolder& holder() override { return form_.HTML; }
    search::PastCatalogues* past_catalogues() override { return &form_.past_catalogues_; }

   private:
    TForm1& form_;
  };

  // The window's side of a catalogue load.
  void set_caption(const std::string& caption);
  void reset_selection();
  void show_message(const std::string& text);
  void clear_category_pictures();

  struct ScrollState {
    int max = 100;
    int position = 0;
  };

  // Which page the page view shows, with what it takes to make it again after a reload.
  struct ShownPage {
    enum class Kind {
      Start,
      Program,
      File,
      SearchResults,
      ArchiveForm,
      ArchiveResults,
      ArchivedProgram
    };
    Kind kind = Kind::Start;
    std::string file;           // File: the program path of the page file
    search::SearchQuery query;  // SearchResults
    search::ArchiveForm form;   // ArchiveResults, and the results an archived program left
    std::string argument;       // ArchivedProgram: the link's argument

    static ShownPage of(Kind kind) {
      ShownPage page;
      page.kind = kind;
      return page;
    }
  };

  // Construction, in its steps.
  void place_search_strip();
  void place_bottom_strip();
  void load_skins();
  // The title button of the current category, or an empty picture.
  std::shared_ptr<const gfx::Bitmap32> current_title_button();
  void prepare_list_image();
  void register_font();
  void prepare_paint_boxes();
  void load_licences();
  void draw_logo();
  void load_archive_index();

  // Controls.
  void set_bounds(Control control, const Bounds& bounds);
  void set_visible(Control control, Visibility visibility);
  void set_left(Control control, int left);
  void set_top(Control control, int top);
  void set_width(Control control, int width);
  void set_height(Control control, int height);
  Bounds& bounds_of(Control control) { return controls_[static_cast<std::size_t>(control)].bounds; }
  bool is_visible(Control control) const;
  void show_search_controls(Visibility visibility);
  gfx::Bitmap32& buffer_of(Control control);
  void fit_buffer(Control paint_box);
  ClientSize client() const { return platform_.client_size(); }

  // The keyboard.
  KeyUse shortcut(Key key, Modifiers modifiers);
  KeyUse key_on_control(Control control, Key key);
  KeyUse key_on_bar(Key key);
  KeyUse key_on_list(Key key);
  KeyUse key_on_title_panel(Key key);
  void move_focus(Control control);
  void focus_next(int step);
  void keep_focus_on_a_shown_control();
  // Scrolls the list so that program i's row is in sight, then marks it as the pointer would.
  void mark_program(std::int32_t i);

  // Pointer tracking.
  void clear_hover_category();
  void clear_hover_element();

  // Pages.
  bool valid_category(std::int32_t c) const;
  bool valid_program(std::int32_t c, std::int32_t e) const;
  void show_page(const std::string& page);
  void load_page_file(const std::string& path);
  void show_static_page(std::string_view file);
  void reload_current_issue_if_archived();
  void set_no_select(Selection selection);
  void follow_link(const std::string& href);

  // Link commands.
  void open_current_program(const std::string& argument);
  void open_archived_program(const std::string& argument);
  void open_folder(const std::string& argument);
  void open_tester(const std::string& argument);
  void open_package(const std::string& link);
  void start_installer(const std::string& link);
  // Opens with the shell and says so when it cannot be done; a missing file is left silent
  // unless `missing` says otherwise (the view may follow the link itself).
  enum class WhenMissing { Silent, Say };
  void open_with_shell(const std::string& target, const std::string& directory,
                       WhenMissing missing);
  std::string opened_path(const std::string& target, const std::string& directory) const;
  // Says why a program could not be started or a file opened, naming it.
  void report_launch(platform::LaunchOutcome outcome, const std::string& program_path);

  std::string full_path(std::string_view relative) const;

  // Reloading.
  void load_disc_again();
  void show_again(const ShownPage& page, int list_position, int page_position);
  enum class ProgramPage { Show, Keep };
  void show_program_again(int list_position, ProgramPage page);

  std::vector<catalogue::kategoria> categories_;
  std::vector<std::string> archive_index_;
  std::int32_t row_unit_ = 0;
  Platform& platform_;
  // The screen's scale factor: the paint boxes draw at it, the layout stays logical.
  gfx::Scale scale_;
  platform::DiscFs disc_;
  ModelHost model_{*this};
  pages::TemplateHolder HTML;
  nav::SystemPictures system_;
  // Made from the skins once they are loaded; the bar and the panels ask for a category's
  // pictures as they draw it.
  nav::CategoryPictures category_pictures_{
      {przycisk, przycisk_szary, przycisk_alfa, dprzycisk, dprzycisk_alfa}};
  std::array<ControlState, kControlCount> controls_{};
  std::array<std::uint32_t, kControlCount> label_colours_{};
  gfx::Bitmap32 logos_buffer_;
  gfx::Bitmap32 menukategorii_buffer_;
  gfx::Bitmap32 menupanel_buffer_;
  gfx::Bitmap32 tytulowypanel_buffer_;
  ScrollState scroll_;
  Selection no_select_ = Selection::On;
  std::string caption_ = "CD menu";
  std::vector<std::string> licence_entries_;
  // What list_image shows, so that a hover change draws only the rows it alters; forgotten
  // whenever a catalogue is loaded.
  std::optional<nav::RenderedList> list_image_shows_;
  // The past issues' catalogues read by archive searches in this session.
  search::PastCatalogues past_catalogues_;
  // The base that relative paths of the page shown resolve against: cd_root for the pages
  // the program builds, the file itself for a page loaded from a file.
  std::string page_base_;
  ShownPage shown_;
  std::optional<Control> focus_;
};

}  // namespace cdmenu::app
