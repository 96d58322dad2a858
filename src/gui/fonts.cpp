#include "gui/fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>

#include <map>
#include <string>

namespace cdmenu::gui {

std::string installed_family(const std::string& family) {
  static std::map<std::string, std::string> known;
  if (auto it = known.find(family); it != known.end()) return it->second;
  std::string result = family;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult outcome = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &outcome)) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr) {
      result = reinterpret_cast<const char*>(name);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  known.emplace(family, result);
  return result;
}

wxFont pixel_font(int pixels, bool bold, const wxString& face) {
  // Pango's absolute size is the em size in pixels, which is what the design's "pixels"
  // mean (a VCL font height of -12). wxFont's own pixel size would fit the whole line
  // height (ascent and descent) into the pixels, a smaller face.
  PangoFontDescription* description = pango_font_description_new();
  // wx takes only families that Pango lists, and "Arial" is an alias of fontconfig's.
  const std::string family = installed_family(std::string(face.utf8_str()));
  pango_font_description_set_family(description, family.c_str());
  pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
  char* text = pango_font_description_to_string(description);
  pango_font_description_free(description);
  wxFont font;
  font.SetNativeFontInfo(wxString::FromUTF8(text));
  g_free(text);
  return font;
}

wxFont control_font(int pixels, bool bold, const wxString& face) {
  wxFont font = pixel_font(pixels, bold, face);
  // Native controls take their font through GTK's CSS, in points: 96 pixels an inch.
  font.SetFractionalPointSize(pixels * 72.0 / 96.0);
  return font;
}

void install_compact_style() {
  static const char kCss[] =
      "entry { min-height: 0; padding: 1px 3px; border-radius: 0; }\n"
      "combobox entry { min-height: 0; padding: 1px 3px; }\n"
      "combobox button { min-height: 0; min-width: 0; padding: 0 3px; }\n"
      "combobox box.linked > entry { border-radius: 0; }\n"
      "combobox box.linked > button { border-radius: 0; }\n"
      // The licence box drops down a scrolling list, as on the desktop the design knows. GTK's
      // other drop-down, a menu, makes one menu item per entry and takes time that grows with
      // the square of the count: a list of 10,000 licences held the window up for minutes.
      "combobox { -GtkComboBox-appears-as-list: 1; }\n"
      "button { min-height: 0; padding: 2px 6px; }\n"
      // The program list's scroll bar as the design's desktop draws it: 16 pixels wide,
      // arrow buttons at both ends, a square thumb (a VCL scroll bar with no page size).
      "scrollbar { -GtkScrollbar-has-backward-stepper: true;"
      " -GtkScrollbar-has-forward-stepper: true; background-color: #f0f0f0;"
      " border: none; padding: 0; }\n"
      "scrollbar contents trough { background-color: #f0f0f0; border: none; }\n"
      "scrollbar slider { min-width: 14px; min-height: 16px; margin: 1px; border-radius: 0;"
      " border: none; background-color: #cdcdcd; }\n"
      "scrollbar slider:hover { background-color: #a6a6a6; }\n"
      "scrollbar slider:active { background-color: #606060; }\n"
      "scrollbar button { min-width: 16px; min-height: 16px; padding: 0; margin: 0;"
      " border: none; border-radius: 0; background: #f0f0f0; color: #606060;"
      " box-shadow: none; -gtk-icon-shadow: none; }\n"
      "scrollbar button:hover { background: #dadada; }\n";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

}  // namespace cdmenu::gui
