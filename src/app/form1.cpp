// TForm1: construction, closing, and what a catalogue load asks of the window.

#include "app/form1.hpp"

#include "gfx/fonts.hpp"
#include "gfx/picture_files.hpp"
#include "gfx/scale.hpp"
#include "nav/category_bar.hpp"
#include "nav/category_pictures.hpp"
#include "nav/program_list.hpp"
#include "nav/system_pictures.hpp"
#include "pages/start_page.hpp"
#include "text/cp1250.hpp"
#include "text/lines.hpp"
#include "text/messages.hpp"

namespace cdmenu::app {
namespace {

constexpr gfx::Argb kStripGrey = gfx::rgb(91, 91, 91);
constexpr std::uint32_t kLabelGrey = 0xAAAAAA;
constexpr std::uint32_t kLabelWhite = 0xFFFFFF;
// The same grey as kStripGrey, as a plain number: 0x5B is 5 * 16 + 11 = 91 in each channel.
constexpr std::uint32_t kDarkGreyRgb = 0x5B5B5B;
constexpr int kLogoWidth = 300;
constexpr int kLogoHeight = 40;
constexpr int kBottomStripHeight = 24;
constexpr const char* kFontFamily = "MyriadPro-BoldCond";
// Starts with a backslash because register_font() appends it directly to cd_root, without
// full_path().
constexpr const char* kFontFile = "\\cdmenu\\MyriadPro-BoldCond.otf";

// One row of the design table, in logical units; scale_ is applied only when buffers are sized.
// Every control needs its own row: one left out of the array would be zero-filled, name
// Control::logos (value 0) and overwrite that control's state with empty, hidden bounds.
struct DesignControl {
  Control control;
  Bounds bounds;
  Visibility visibility;
};

// The controls as the window is designed, before the construction and the layout move them.
constexpr std::array<DesignControl, kControlCount> kDesign = {{
    {Control::logos, {0, 0, 300, 40}, Visibility::Shown},
    {Control::zamaska, {352, 144, 185, 41}, Visibility::Shown},
    {Control::Label2, {312, 14, 40, 15}, Visibility::Shown},
    {Control::szukaj_edit, {360, 11, 153, 22}, Visibility::Shown},
    {Control::Label1, {536, 14, 47, 15}, Visibility::Shown},
    {Control::szukaj_status, {584, 11, 113, 22}, Visibility::Shown},
    {Control::szukaj_button, {704, 12, 78, 20}, Visibility::Shown},
    {Control::menukategorii, {0, 40, 790, 33}, Visibility::Hidden},
    {Control::menupanel, {0, 73, nav::kListWidth, 440}, Visibility::Hidden},
    {Control::skrollisty, {280, 152, 16, 121}, Visibility::Hidden},
    {Control::tytulowypanel, {232, 80, 553, 44}, Visibility::Hidden},
    {Control::infopanel, {252, 280, 500, 220}, Visibility::Shown},
    {Control::dol, {480, 200, 185, 41}, Visibility::Shown},
    {Control::home_label, {216, 544, 91, 15}, Visibility::Shown},
    {Control::archi_label, {384, 544, 74, 15}, Visibility::Shown},
    {Control::wwydaniu_label, {576, 544, 113, 15}, Visibility::Shown},
    {Control::redakcja_label, {656, 544, 50, 15}, Visibility::Shown},
    {Control::pomoc_label, {744, 544, 39, 15}, Visibility::Shown},
}};

// Copies the pixels into a vector of its own, so the result outlives a temporary picture such as
// the search button's face.
std::vector<std::uint32_t> pixels_of(const gfx::Bitmap32& picture) {
  return {picture.pixels().begin(), picture.pixels().end()};
}

}  // namespace

// The order of the steps matters: control states come first because later steps read bounds from
// them, the list image comes before the row unit measured from its font, the catalogue before the
// start page columns built from categories_, and the template is filled before it is expanded and
// shown.
TForm1::TForm1(Platform& platform, std::string root)
    : cd_root(std::move(root)),
      platform_(platform),
      scale_(platform.scale_factor()),
      disc_(cd_root) {
  for (const DesignControl& d : kDesign) {
    controls_[static_cast<std::size_t>(d.control)] = {d.bounds, d.visibility};
  }
  // Sent straight to the platform, since set_bounds() and set_visible() stay silent when the state
  // already holds the value, as it does here. Every state is filled in before the first control is
  // placed.
  for (const DesignControl& d : kDesign) platform_.place_control(d.control, d.bounds, d.visibility);
  system_ = nav::make_system_pictures(scale_);
  category_pictures_.set_scale(scale_);

  platform_.set_server_root(cd_root);
  place_search_strip();
  // The search button is no paint box: its face stays at its logical size.
  platform_.set_search_button_face(
      pixels_of(nav::search_button_face(nav::make_system_pictures(), kStripGrey)));
  place_bottom_strip();
  categories_.clear();
  load_skins();
  prepare_list_image();
  // Needs the font that prepare_list_image() has just set, as the row unit follows from its text
  // height.
  row_unit_ = nav::row_unit_of(list_image.text_height());
  register_font();
  prepare_paint_boxes();
  // The load asks the window for measures such as name_width(), which uses list_image, so the list
  // image has to be ready by now.
  catalogue::load_catalogue(model_, "cdmenu\\index.xml");
  const pages::StartColumns columns = pages::build_start_columns(categories_);
  load_licences();
  pages::fill_start_template(HTML, disc_, columns);
  // Sized in screen pixels from the logical bounds: the designed 790 by 33 stays so at scale 1 and
  // becomes 1580 by 66 at scale 2.
  menukategorii_buffer_.resize(scale_(bounds_of(Control::menukategorii).width),
                               scale_(bounds_of(Control::menukategorii).height));
  menukategorii_buffer_.clear(gfx::kBlack);
  draw_logo();
  platform_.set_window_colour(gfx::kWhite);
  platform_.set_label_background(Control::home_label, kDarkGreyRgb);
  // Set before apply_view_mode(), which takes no argument and so has to find the mode in the
  // member.
  view_mode = view_start;
  apply_view_mode();
  show_page(HTML.expand());
  // The colour is both kept and sent: label_colour() answers from label_colours_, not from the
  // platform.
  for (Control label : kLinkLabels) {
    label_colours_[static_cast<std::size_t>(label)] = kLabelGrey;
    platform_.set_label_colour(label, kLabelGrey);
  }
  // The archive label is shown only when the index has lines, so the index must be read before its
  // visibility is set.
  load_archive_index();
  set_visible(Control::archi_label,
              archive_index_.empty() ? Visibility::Hidden : Visibility::Shown);
}

TForm1::~TForm1() = default;

void TForm1::place_search_strip() {
  set_bounds(Control::zamaska, {kLogoWidth, 0, bounds_of(Control::zamaska).width, kLogoHeight});
}

// Only the left edge and the height change; the top and width stay as they are in the control's
// state.
void TForm1::place_bottom_strip() {
  Bounds b = bounds_of(Control::dol);
  set_bounds(Control::dol, {0, b.top, b.width, kBottomStripHeight});
}

void TForm1::load_skins() {
  // Every category makes pictures of the skins' size: a skin larger than the window shows is
  // refused before its pixels take memory.
  const gfx::PictureBounds bar{nav::kMaxBarSkinWidth, nav::kMaxBarSkinHeight};
  // The dprzycisk pair is held to the title bounds, the three przycisk pictures to the bar bounds.
  const gfx::PictureBounds title{nav::kMaxTitleSkinWidth, nav::kMaxTitleSkinHeight};
  const auto load = [this](gfx::Bitmap32& skin, std::string_view file, gfx::PictureBounds bounds) {
    const std::string path = full_path(file);
    skin = gfx::load_picture(disc_.resolve(path), disc_.shown_path(path), bounds);
  };
  load(przycisk, "cdmenu\\przycisk.bmp", bar);
  load(przycisk_szary, "cdmenu\\przyciskszary.bmp", bar);
  load(przycisk_alfa, "cdmenu\\przycisk_alfa.bmp", bar);
  load(dprzycisk, "cdmenu\\dprzycisk.bmp", title);
  load(dprzycisk_alfa, "cdmenu\\dprzycisk_alfa.bmp", title);
}

// Assigning a new bitmap drops the old draw mode and font, so both are set again afterwards. The
// image is given no size here, yet its font already serves for measuring text.
void TForm1::prepare_list_image() {
  list_image = gfx::Bitmap32();
  list_image_shows_.reset();
  list_image.set_draw_mode(gfx::DrawMode::Blend);
  list_image.set_font(nav::list_font());
}

// A font that cannot be added only brings a message; construction goes on without it.
void TForm1::register_font() {
  const std::string path = cd_root + kFontFile;
  if (!gfx::FontLibrary::instance().add_font_file(kFontFamily, disc_.resolve(path))) {
    show_message(messages::font_not_loaded());
  }
}

// Gives the list and title buffers their size, font and first white fill. The title panel is first
// moved to the right of the list and directly under the category bar: with the designed bounds its
// top becomes 40 + 33 = 73.
void TForm1::prepare_paint_boxes() {
  const Bounds list = bounds_of(Control::menupanel);
  menupanel_buffer_.set_font(nav::list_font());
  menupanel_buffer_.resize(scale_(list.width), scale_(list.height));
  menupanel_buffer_.clear(gfx::kWhite);

  set_bounds(Control::tytulowypanel,
             {list.width, bounds_of(Control::menukategorii).bottom(),
              bounds_of(Control::tytulowypanel).width, bounds_of(Control::tytulowypanel).height});
  // Read again after the move, so that the buffer is sized from the bounds now in force.
  const Bounds title = bounds_of(Control::tytulowypanel);
  tytulowypanel_buffer_.resize(scale_(title.width), scale_(title.height));
  tytulowypanel_buffer_.set_draw_mode(gfx::DrawMode::Blend);
  tytulowypanel_buffer_.clear(gfx::kWhite);
  tytulowypanel_buffer_.set_font({kFontFamily, 16, gfx::FontStyle::Regular});
}

void TForm1::load_licences() {
  const std::string file = "cdmenu\\licencje.txt";
  licence_entries_ = text::split_lines(disc_.read_file(file));
  // The added entry takes index 0, the number passed along with the list, and moves the file's
  // lines up by one: its first line becomes entry 1. The literal is converted from UTF-8 to the
  // program's own text encoding, while the file's lines are used as read.
  licence_entries_.insert(licence_entries_.begin(), text::from_utf8("dowolna"));
  platform_.set_licence_entries(licence_entries_, 0);
}

// Reads the picture from the disc on every call, so a change of scale starts from the original and
// not from an already scaled copy. The text's place and font are scaled too: (202, 7) becomes
// (404, 14) at scale 2.
void TForm1::draw_logo() {
  const std::string file = "cdmenu\\logo.bmp";
  logos_buffer_ = gfx::scale_smoothly(gfx::load_picture(disc_.resolve(file), file), scale_);
  // The assignment above replaced the whole bitmap, so the font has to be set after it.
  logos_buffer_.set_font(scale_(gfx::Font{kFontFamily, 20, gfx::FontStyle::Regular}));
  logos_buffer_.draw_text_antialiased(scale_(202), scale_(7), issue_label, gfx::kWhite);
  platform_.refresh_paint_box(Control::logos);
}

// A missing index file is no error: the list stays empty, and the constructor then hides the
// archive label.
void TForm1::load_archive_index() {
  archive_index_.clear();
  const std::string path = full_path("cdmenu\\archiwum\\index.d");
  if (disc_.file_exists(path)) archive_index_ = text::split_lines(disc_.read_file(path));
}

void TForm1::FormClose() {
  platform_.minimise();
  archive_index_.clear();
  // The loop goes over pointers so that the members themselves are emptied, not copies. Nothing
  // may draw from the skins or measure with list_image after this.
  for (gfx::Bitmap32* picture :
       {&przycisk, &przycisk_alfa, &dprzycisk, &dprzycisk_alfa, &przycisk_szary, &list_image}) {
    *picture = gfx::Bitmap32();
  }
  // Removed under the same family name that register_font() added it with.
  gfx::FontLibrary::instance().remove_font_file(kFontFamily);
}

// Joins with a backslash and checks nothing; relative must not start with a separator of its own.
// Callers pass the result to disc_, which finds the actual file.
std::string TForm1::full_path(std::string_view relative) const {
  return cd_root + "\\" + std::string(relative);
}

// ---- the window's side of a catalogue load ------------------------------------------------------

void TForm1::set_caption(const std::string& caption) {
  caption_ = caption;
  platform_.set_caption(caption);
}

// An index of -1 stands for no category or element, since 0 is a valid position. The record of
// what list_image shows is dropped as well, because it belongs to the old selection.
void TForm1::reset_selection() {
  list_image_shows_.reset();
  hover_category = current_category = hover_element = current_element = -1;
}

void TForm1::show_message(const std::string& text) {
  platform_.show_message(text);
}

int TForm1::name_width(std::string_view name) {
  return list_image.text_width(name);
}

// The logical width, not the scaled width of the panel's buffer.
int TForm1::list_panel_width() const {
  return control_state(Control::menupanel).bounds.width;
}

void TForm1::clear_category_pictures() {
  list_image_shows_.reset();
  category_pictures_.clear();
}

// ---- controls -----------------------------------------------------------------------------------

const ControlState& TForm1::control_state(Control control) const {
  return controls_[static_cast<std::size_t>(control)];
}

std::uint32_t TForm1::label_colour(Control label) const {
  return label_colours_[static_cast<std::size_t>(label)];
}

bool TForm1::is_visible(Control control) const {
  return control_state(control).visibility == Visibility::Shown;
}

// Records the new place and tells the platform only if something changed, so repeated layout calls
// cost nothing there. A paint box's buffer is not resized here; fit_buffer() does that.
void TForm1::set_bounds(Control control, const Bounds& bounds) {
  ControlState& state = controls_[static_cast<std::size_t>(control)];
  if (state.bounds == bounds) return;
  state.bounds = bounds;
  platform_.place_control(control, state.bounds, state.visibility);
}

// Like set_bounds(), silent when nothing changes; the platform gets the current bounds along with
// the new visibility.
void TForm1::set_visible(Control control, Visibility visibility) {
  ControlState& state = controls_[static_cast<std::size_t>(control)];
  if (state.visibility == visibility) return;
  state.visibility = visibility;
  platform_.place_control(control, state.bounds, state.visibility);
}

// This and the three setters below change one field of a copy and hand it to set_bounds(). The
// width is kept, so a new left edge moves the right edge too.
void TForm1::set_left(Control control, int left) {
  Bounds b = bounds_of(control);
  b.left = left;
  set_bounds(control, b);
}

void TForm1::set_top(Control control, int top) {
  Bounds b = bounds_of(control);
  b.top = top;
  set_bounds(control, b);
}

void TForm1::set_width(Control control, int width) {
  Bounds b = bounds_of(control);
  b.width = width;
  set_bounds(control, b);
}

void TForm1::set_height(Control control, int height) {
  Bounds b = bounds_of(control);
  b.height = height;
  set_bounds(control, b);
}

// The cast only lets buffer_of() serve const callers as well; the buffer is handed out as const.
const gfx::Bitmap32& TForm1::paint_box(Control control) const {
  return const_cast<TForm1*>(this)->buffer_of(control);
}

// Only four controls have a buffer. Any control not named here gets the title panel's, so callers
// must pass a paint box.
gfx::Bitmap32& TForm1::buffer_of(Control control) {
  switch (control) {
    case Control::logos:
      return logos_buffer_;
    case Control::menukategorii:
      return menukategorii_buffer_;
    case Control::menupanel:
      return menupanel_buffer_;
    default:
      return tytulowypanel_buffer_;
  }
}

// A paint box's buffer always has the control's size at the screen's scale.
void TForm1::fit_buffer(Control paint_box) {
  gfx::Bitmap32& buffer = buffer_of(paint_box);
  const Bounds& b = bounds_of(paint_box);
  const int width = scale_(b.width);
  const int height = scale_(b.height);
  // At the right size the pixels are kept; otherwise the buffer comes back white and its owner has
  // to paint it again.
  if (buffer.width() == width && buffer.height() == height) return;
  buffer.resize(width, height);
  buffer.clear(gfx::kWhite);
}

void TForm1::FormScaleChange() {
  const gfx::Scale scale(platform_.scale_factor());
  if (scale == scale_) return;
  // The new scale must be stored first, since draw_logo() and fit_buffer() read it from the
  // member.
  scale_ = scale;
  system_ = nav::make_system_pictures(scale_);
  category_pictures_.set_scale(scale_);
  list_image_shows_.reset();
  draw_logo();
  // Every paint box is fitted to the new scale and drawn again; nothing else changes.
  for (Control box : {Control::menukategorii, Control::menupanel, Control::tytulowypanel}) {
    // The logo is not in this loop because draw_logo() has already built its buffer at the new
    // scale.
    fit_buffer(box);
  }
  paint_category_bar();
  compose_program_panel();
  paint_title_panel();
}

}  // namespace cdmenu::app
