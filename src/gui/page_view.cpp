/*
 * Shows the disc's pages in a WebKit view that is fed only by this program. A page arrives as
 * Windows-1250 bytes, page_for_view rewrites its pictures and colours its visited links, and
 * load_html puts the content policy first and loads it under a URL of its own. Pictures and frames
 * then come back through serve_disc_file, which reads from the shared g_disc. The injected script
 * reports clicks, forms, keys and selections as messages, which Callbacks turns into PageEvents.
 * Each load's URL is kept in last_uri_ and issued_, by which decide_policy admits it and
 * load_changed recognises its end, when the pending position and anchor are applied.
 */
#include "gui/page_view.hpp"

#include <gio/gunixinputstream.h>
#include <webkit2/webkit2.h>

#include <string_view>

#include "gui/page_html.hpp"
#include "gui/page_sandbox.hpp"
#include "gui/trace.hpp"
#include "pages/page_paths.hpp"
#include "text/cp1250.hpp"
#include "text/errors.hpp"

extern const char* const kCdmenuPageScript;  // page_script.js, embedded by the build

namespace cdmenu::gui {
namespace {

// ---- the one web context of the process -------------------------------------------------------

const platform::DiscFs* g_disc = nullptr;

// The page as the view shows it: pictures by the path rules, the links to files the view
// has followed in the visited colour, Unicode.
std::string page_for_view(const std::string& page_cp1250, const std::string& server_root,
                          const std::string& base,
                          const std::set<std::string>* visited_files = nullptr) {
  // The rewriting works on Windows-1250 bytes, so the conversion to UTF-8 has to be the last step
  // of this function.
  std::string rewritten = rewrite_pictures(page_cp1250, [&](std::string_view ref) {
    return url_of_program_path(pages::resolve_page_path(ref, server_root, base));
  });
  if (visited_files != nullptr && !visited_files->empty()) {
    // Links are read from the page as given. rewrite_pictures leaves hrefs alone, so the style
    // still matches them in the rewritten page.
    const PageLinks links = page_links(page_cp1250);
    std::vector<std::string> visited;
    for (const std::string& href : links.hrefs) {
      const pages::FollowKindResult follow = pages::follows(href);
      // Only links followed as HTML files can count as visited, since follow_file alone adds to
      // the set.
      if (follow.kind != pages::PageFollow::HtmlFile) continue;
      const std::string file = pages::resolve_page_path(follow.target, server_root, base);
      // The set holds upper-case program paths, so two spellings of one file match. What is
      // collected is the href as written, because the style finds links by it.
      if (visited_files->count(text::upper(file)) != 0) visited.push_back(href);
    }
    const std::string style = visited_links_style(visited, links.vlink);
    if (!style.empty()) rewritten = insert_at_start(rewritten, style);
  }
  return text::to_utf8(rewritten);
}

// The caller must return after this, as a request is finished once. The error is still owned here
// after the call and is freed.
void finish_with_error(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// Every response of our scheme carries the pages' content policy, so that a frame, a style
// sheet or an SVG document of the disc loads nothing from elsewhere either.
void finish_with_stream(WebKitURISchemeRequest* request, GInputStream* stream, gint64 size,
                        const std::string& mime) {
  // The size given must be the number of bytes the stream will deliver, so a rewritten page passes
  // its new length and not the file's.
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(page_content_policy()).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // Drops only the reference made here; the request holds its own for as long as it needs the
  // response.
  g_object_unref(response);
}

// Missing has no line of its own and ends in the last return.
const char* refusal_text(ServeRefusal refusal) {
  if (refusal == ServeRefusal::OutsideDisc) return "the file lies outside the disc";
  if (refusal == ServeRefusal::NotRegular) return "not a file";
  if (refusal == ServeRefusal::TooLarge) return "the file is too large for a page";
  return "cannot read the file";
}

// The page, as the view shows it: with the content policy first.
std::string with_content_policy(const std::string& page) {
  // Must be applied after page_for_view: what is inserted last stands first, so the policy comes
  // before the visited links' style.
  return insert_at_start(page, content_policy_meta());
}

// Serves the disc's files that lie inside the disc root, as streams that the web engine reads
// off the window's thread. An .htm/.html file (a frame, say) is served as the page view shows
// pages: Windows-1250 mapped to UTF-8, its pictures rewritten relative to its folder.
void serve_disc_file(WebKitURISchemeRequest* request, gpointer) {
  std::string program_path;
  if (g_disc == nullptr ||
      !program_path_of_url(webkit_uri_scheme_request_get_uri(request), program_path)) {
    finish_with_error(request, "not a disc file");
    return;
  }
  std::string mime(mime_type_of(program_path));
  // Settled before the file is opened because it chooses the size bound: 16 MiB for a page, which
  // is held whole in memory, and 64 MiB for a file that is streamed.
  const bool page = mime == "text/html";
  const ServedFile file = open_served_file(g_disc->cd_root(), g_disc->resolve(program_path),
                                           page ? kMaxServedPageBytes : kMaxServedFileBytes);
  if (file.fd < 0) {
    finish_with_error(request, refusal_text(file.refusal));
    return;
  }
  // TRUE gives the descriptor to the stream, which closes it when it is freed. No path below may
  // close file.fd itself.
  GInputStream* stream = g_unix_input_stream_new(file.fd, TRUE);
  if (!page) {
    // The stream is unreferenced right after this, though the engine may not have read it yet; the
    // response keeps it alive.
    finish_with_stream(request, stream, file.size, mime);
    g_object_unref(stream);
    return;
  }
  std::string bytes(static_cast<std::size_t>(file.size), '\0');
  gsize read = 0;
  // Reaching the end of the file early is not an error for this call: it succeeds and reports the
  // smaller count in read.
  const bool whole =
      g_input_stream_read_all(stream, bytes.data(), bytes.size(), &read, nullptr, nullptr) != 0;
  g_object_unref(stream);
  if (!whole) {
    finish_with_error(request, "cannot read the file");
    return;
  }
  // Drops the zero bytes left at the end if the file became shorter after it was measured.
  bytes.resize(read);
  // The server root is empty and the base is the folder of the page's own path. No visited files
  // are passed, so a page served here gets no visited colours.
  bytes = with_content_policy(page_for_view(bytes, "", pages::page_file_folder(program_path)));
  // The engine reads the page after this function has returned, so the text lives on the heap. The
  // GBytes owns it and deletes it when its last reference goes, which may happen after both unrefs
  // below.
  auto* held = new std::string(std::move(bytes));
  GBytes* data = g_bytes_new_with_free_func(
      held->data(), held->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, held);
  GInputStream* page_stream = g_memory_input_stream_new_from_bytes(data);
  finish_with_stream(request, page_stream, static_cast<gint64>(g_bytes_get_size(data)),
                     "text/html; charset=utf-8");
  g_object_unref(page_stream);
  g_bytes_unref(data);
}

// The network process is kept offline: every connection it would make goes to a proxy that
// is never there (port 0 of the loopback takes no connection), so even a load that escaped
// the content policy reaches nothing.
void keep_network_offline(WebKitWebContext* context) {
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
  // The nullptr is the list of hosts that would bypass the proxy; there are none.
  WebKitNetworkProxySettings* proxy =
      webkit_network_proxy_settings_new("http://127.0.0.1:0", nullptr);
  webkit_network_proxy_settings_add_proxy_for_scheme(proxy, "https", "http://127.0.0.1:0");
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                         proxy);
  webkit_network_proxy_settings_free(proxy);
}

// The context is made once, on the first call, and is never released. Each call still points
// g_disc at the disc it is given, so the scheme handler serves the disc of the view constructed
// last. The pointer does not own the disc, which has to outlive the requests served from it.
WebKitWebContext* shared_context(const platform::DiscFs& disc) {
  static WebKitWebContext* context = nullptr;
  g_disc = &disc;
  if (context != nullptr) return context;
  context = webkit_web_context_new_ephemeral();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_spell_checking_enabled(context, FALSE);
  // Our scheme is not registered as local: a local scheme's pages may load file:// URLs.
  webkit_web_context_register_uri_scheme(context, std::string(kScheme).c_str(), serve_disc_file,
                                         nullptr, nullptr);
  keep_network_offline(context);
  return context;
}

// The address under which prewarm loads its page. It is never put in last_uri_, so load_changed
// does not report that page as loaded, and the trace marks it by this same address.
std::string_view prewarm_uri() {
  return "cdmenu-file:///?prewarm";
}

// ---- settings and style -----------------------------------------------------------------------

// The default font is 10 pt: at 96 dpi is 13 CSS pixels.
constexpr int kDefaultFontPx = 13;

// Injected at user level, so a page's own rules win over these. In the arrows' data: URLs %23
// stands for "#", which would otherwise start a fragment and cut the picture off: fill='%23606060'
// is the colour #606060.
const char* const kCommonStyle =
    "html { background: #ffffff; }\n"
    "body { margin: 5px 10px; }\n"
    "input, select, textarea, button { font-family: Arial; font-size: 13px; }\n"
    // The view's default link colours, unless the page's <body link vlink> say otherwise.
    "body:not([link]) a:link { color: #0000ff; }\n"
    "body:not([vlink]) a:visited { color: #800080; }\n"
    // Scroll bars of the desktop kind the design knows: 16 pixels, with arrow buttons,
    // shown only when the page needs them (not the engine's fading overlay ones).
    "::-webkit-scrollbar { width: 16px; height: 16px; background: #f0f0f0; }\n"
    "::-webkit-scrollbar-thumb { background: #cdcdcd; border: 1px solid #f0f0f0; }\n"
    "::-webkit-scrollbar-thumb:hover { background: #a6a6a6; }\n"
    "::-webkit-scrollbar-thumb:active { background: #606060; }\n"
    "::-webkit-scrollbar-corner { background: #f0f0f0; }\n"
    "::-webkit-scrollbar-button:single-button { display: block; width: 16px; height: 16px;"
    " background-color: #f0f0f0; background-repeat: no-repeat; }\n"
    "::-webkit-scrollbar-button:single-button:hover { background-color: #dadada; }\n"
    "::-webkit-scrollbar-button:single-button:vertical:decrement { background-image: "
    "url(\"data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='16' "
    "height='16'><polygon points='8,5 12,10 4,10' fill='%23606060'/></svg>\"); }\n"
    "::-webkit-scrollbar-button:single-button:vertical:increment { background-image: "
    "url(\"data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='16' "
    "height='16'><polygon points='4,6 12,6 8,11' fill='%23606060'/></svg>\"); }\n"
    "::-webkit-scrollbar-button:single-button:horizontal:decrement { background-image: "
    "url(\"data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='16' "
    "height='16'><polygon points='5,8 10,4 10,12' fill='%23606060'/></svg>\"); }\n"
    "::-webkit-scrollbar-button:single-button:horizontal:increment { background-image: "
    "url(\"data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='16' "
    "height='16'><polygon points='6,4 11,8 6,12' fill='%23606060'/></svg>\"); }\n";

const char* const kInfoStyle =
    "a:-webkit-any-link { text-decoration: none; }\n"
    "html { overflow-x: hidden; }\n";

// Marked !important at user level, which even a page's own !important rules cannot override. The
// second rule is more specific than the bare *, so text in input fields stays selectable.
const char* const kNoSelectStyle =
    "*, *::before, *::after { -webkit-user-select: none !important; user-select: none !important; "
    "}\n"
    "input, textarea { -webkit-user-select: text !important; user-select: text !important; }\n";

// The caller owns the sheet returned. It applies to the top frame only, and the two nullptr lists
// mean that no address is singled out or left out.
WebKitUserStyleSheet* style_sheet(const char* css) {
  return webkit_user_style_sheet_new(css, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
}

// Returns "" when the property is missing or is not a string, so callers need no check of their
// own. Both the value and the C string are owned here and released.
std::string string_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string result;
  if (value != nullptr && jsc_value_is_string(value)) {
    char* s = jsc_value_to_string(value);
    result = s;
    g_free(s);
  }
  if (value != nullptr) g_object_unref(value);
  return result;
}

// Follows JavaScript's truth rules: a missing property is undefined and gives false, and a
// non-empty string gives true.
bool bool_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  const bool result = value != nullptr && jsc_value_to_boolean(value);
  if (value != nullptr) g_object_unref(value);
  return result;
}

// Anything but a number gives 0, so a message without "code" reports key 0 and an array without a
// usable length is read as empty.
int int_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  const int result = value != nullptr && jsc_value_is_number(value) ? jsc_value_to_int32(value) : 0;
  if (value != nullptr) g_object_unref(value);
  return result;
}

// Script messages arrive in UTF-8, while hrefs, form actions and form fields are handed to the
// events in Windows-1250, the encoding of the pages.
std::string cp1250(const std::string& utf8) {
  return text::from_utf8(utf8);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For "żel", the bytes C5 BC 65
// 6C, BC masks to 80 and is skipped, so the count is 3 and not 4.
std::size_t code_points(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

// Holds the no-selection sheet for the life of the view: set_no_select adds and removes this same
// object, so a reference must last beyond each removal.
struct PageView::StyleSheets {
  WebKitUserStyleSheet* no_select = nullptr;
  ~StyleSheets() {
    if (no_select != nullptr) webkit_user_style_sheet_unref(no_select);
  }
};

// The C callbacks of the web view and its content manager.
struct PageView::Callbacks {
  // Receives what the injected script posts. The "t" property names the kind of message, and the
  // rest depends on it; a value that is not an object, or a kind not handled here, is dropped. An
  // event whose handler is not set is passed over.
  static void message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* self = static_cast<PageView*>(data);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!jsc_value_is_object(value)) return;
    const std::string type = string_property(value, "t");
    const PageEvents& e = self->events_;
    if (type == "link") {
      if (e.link) e.link(cp1250(string_property(value, "href")));
    } else if (type == "submit") {
      std::vector<std::string> fields;
      JSCValue* array = jsc_value_object_get_property(value, "fields");
      if (array != nullptr && jsc_value_is_array(array)) {
        // Without a "fields" array the list stays empty and the submit is still reported.
        const int length = int_property(array, "length");
        for (int i = 0; i < length; ++i) {
          JSCValue* item = jsc_value_object_get_property_at_index(array, static_cast<guint>(i));
          // Items that are not strings are converted as JavaScript would, so the fields keep their
          // number and order.
          char* s = jsc_value_to_string(item);
          fields.push_back(cp1250(s));
          g_free(s);
          g_object_unref(item);
        }
      }
      if (array != nullptr) g_object_unref(array);
      if (e.submit) e.submit(cp1250(string_property(value, "action")), fields);
    } else if (type == "key") {
      if (e.key_up) {
        e.key_up(int_property(value, "code"), bool_property(value, "ctrl"),
                 bool_property(value, "shift"), bool_property(value, "alt"));
      }
    } else if (type == "rclick") {
      if (e.right_click) e.right_click();
    } else if (type == "sel") {
      // Kept in UTF-8, unlike the other texts, because selection_length counts its code points.
      // While selection is off, a late message cannot bring a text back.
      self->selection_ = self->no_select_ ? std::string() : string_property(value, "text");
    }
  }

  // Decides on every request here and returns TRUE so that WebKit's default handling never runs.
  // What neither branch lets through, new windows included, falls to the ignore at the end.
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<PageView*>(data);
    const std::string scheme = std::string(kScheme) + ":";
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      // Only loads of our scheme that no click or form started: ours, and the frames of
      // our pages. Links and forms are the program's (the script reports them).
      auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(navigation);
      const std::string_view uri =
          webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // rfind with position 0 matches at the start only, so this is a prefix test. The scheme
      // carries its colon, so a longer scheme name that begins alike does not match.
      if (uri.rfind(scheme, 0) == 0 &&
          webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER) {
        webkit_policy_decision_use(decision);
        return TRUE;
      }
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      // A page of the whole view only when we loaded it (not a refresh the page asked for).
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const std::string_view uri =
          webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      // Frames and pictures pass here. For the whole view the URL must be in issued_, so a refresh
      // that got through the navigation branch, being of our scheme and started by no click, stops
      // at this point.
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response) ||
          self->issued_.count(std::string(uri)) != 0) {
        webkit_policy_decision_use(decision);
        return TRUE;
      }
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // Ends a load. Only the finished event matters beyond the trace, and only for the load started
  // last: an older one is taken out of issued_ and otherwise ignored, so "loaded" is reported for
  // the page actually wanted.
  static void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<PageView*>(data);
    if (Trace::instance().on()) {
      // Indexed by the WebKitLoadEvent value, so the names must stay in the order of that
      // enumeration.
      static constexpr const char* kEvents[] = {"started", "redirected", "committed", "finished"};
      const char* u = webkit_web_view_get_uri(view);
      Trace::instance().write("view_load", {{"event", kEvents[event]},
                                            {"prewarm", u != nullptr && u == prewarm_uri()}});
    }
    if (event != WEBKIT_LOAD_FINISHED) return;
    const char* uri = webkit_web_view_get_uri(view);
    if (uri == nullptr) return;
    // The URL is used up: the same address loaded again as the whole view would no longer pass
    // decide_policy.
    self->issued_.erase(uri);
    if (uri != self->last_uri_) return;  // a page that another load has replaced
    // The load must count as over before set_position runs below. While loading() holds, that
    // method only stores the position, and the line after it would throw the value away.
    self->last_uri_.clear();
    // Position 0 needs no scrolling, since a new page starts at its top; -1 means that none was
    // asked for.
    if (self->pending_position_ > 0) self->set_position(self->pending_position_);
    self->pending_position_ = -1;
    // Comes after the position, so the anchor decides when both were asked for.
    if (!self->pending_anchor_.empty()) self->scroll_to_anchor(self->pending_anchor_);
    self->pending_anchor_.clear();
    // Comes last, when the pending values are already reset, so a handler that starts another load
    // does not have its new values wiped.
    if (self->events_.loaded) self->events_.loaded();
  }

  static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) {
    return TRUE;  // no error page: the view keeps what it shows
  }

  static gboolean context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                               gpointer) {
    return TRUE;  // the view's own menu never opens (no automatic pop-up)
  }

  // Returns FALSE so that the event goes on to the web view, which needs it for hovering and for
  // selecting text.
  static gboolean motion(GtkWidget*, GdkEventMotion*, gpointer data) {
    auto* self = static_cast<PageView*>(data);
    if (self->events_.mouse_move) self->events_.mouse_move();
    return FALSE;
  }

  // Entering the view counts as a move (X sends only the crossing when the pointer jumps in).
  static gboolean enter(GtkWidget*, GdkEventCrossing*, gpointer data) {
    auto* self = static_cast<PageView*>(data);
    if (self->events_.mouse_move) self->events_.mouse_move();
    return FALSE;
  }

  static GtkWidget* create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;  // no new windows
  }

  static gboolean script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer) {
    return TRUE;  // pages cannot open dialogs
  }

  // Answers request_position. A failed evaluation or a result that is not a number counts as 0, so
  // the caller gets an answer in those cases too.
  static void position_done(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<PageView*>(data);
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    int position = 0;
    if (value != nullptr) {
      if (jsc_value_is_number(value)) position = jsc_value_to_int32(value);
      g_object_unref(value);
    }
    // Taken out and cleared before it is called. If the answer itself asks for the position again,
    // request_position then sees no open question and starts a new evaluation.
    std::function<void(int)> answer = std::move(self->position_answer_);
    self->position_answer_ = nullptr;
    if (answer) answer(std::max(position, 0));
  }

  // Unlike position_done, this stays silent when the evaluation fails or gives no string. The
  // script's text is handed on in UTF-8, unparsed.
  static void links_done(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<PageView*>(data);
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
    if (value == nullptr) return;
    if (jsc_value_is_string(value) && self->events_.links) {
      char* s = jsc_value_to_string(value);
      self->events_.links(s);
      g_free(s);
    }
    g_object_unref(value);
  }
};

PageView::PageView(PageViewKind kind, const platform::DiscFs& disc, PageEvents events,
                   const PageView* related)
    : kind_(kind),
      disc_(disc),
      events_(std::move(events)),
      sheets_(std::make_unique<StyleSheets>()) {
  // Called even when a related view is given and the context goes unused below, because it also
  // sets g_disc.
  WebKitWebContext* context = shared_context(disc);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const bool info = kind_ == PageViewKind::Info;

  WebKitSettings* settings = webkit_settings_new();
  g_object_set(
      settings, "enable-javascript", TRUE,  // our script and calls only:
      "enable-javascript-markup", FALSE,    // the pages' own scripts never run
      "default-font-family", "Arial", "sans-serif-font-family", "Arial", "serif-font-family",
      "Times New Roman", "monospace-font-family", info ? "Arial" : "Courier New",
      "default-font-size", kDefaultFontPx, "default-monospace-font-size", kDefaultFontPx,
      "minimum-font-size", 0, "default-charset", "UTF-8", "auto-load-images", TRUE,
      "enable-page-cache", FALSE, "enable-html5-local-storage", FALSE, "enable-html5-database",
      FALSE, "enable-webgl", FALSE, "enable-webaudio", FALSE, "enable-media", FALSE,
      "enable-media-stream", FALSE, "enable-mediasource", FALSE, "enable-encrypted-media", FALSE,
      "enable-media-capabilities", FALSE, "enable-webrtc", FALSE, "enable-developer-extras", FALSE,
      "enable-smooth-scrolling", FALSE, "enable-back-forward-navigation-gestures", FALSE,
      "enable-fullscreen", FALSE, "enable-site-specific-quirks", FALSE, "enable-tabs-to-links",
      TRUE, "javascript-can-open-windows-automatically", FALSE, "javascript-can-access-clipboard",
      FALSE, "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls",
      FALSE, "print-backgrounds", TRUE, "hardware-acceleration-policy",
      WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);

  WebKitUserStyleSheet* common = style_sheet(kCommonStyle);
  webkit_user_content_manager_add_style_sheet(content, common);
  // The content manager keeps its own reference, so this one can go.
  webkit_user_style_sheet_unref(common);
  if (info) {
    WebKitUserStyleSheet* own = style_sheet(kInfoStyle);
    webkit_user_content_manager_add_style_sheet(content, own);
    webkit_user_style_sheet_unref(own);
  }
  // Only made here; set_no_select adds it to the content manager when selection is turned off.
  sheets_->no_select = style_sheet(kNoSelectStyle);
  // Connected before the handler is registered, so that no message can arrive with nobody
  // listening. The detail after "::" must be the name registered below.
  g_signal_connect(content, "script-message-received::cdmenu", G_CALLBACK(Callbacks::message),
                   this);
  webkit_user_content_manager_register_script_message_handler(content, "cdmenu");

  // A related view shares the other view's web process and takes its context from it, so
  // "web-context" is set only for a view that stands alone.
  if (related != nullptr) {
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related->view_,
                                         "settings", settings, "user-content-manager", content,
                                         nullptr));
  } else {
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                         settings, "user-content-manager", content, nullptr));
  }
  g_object_unref(settings);
  g_object_unref(content);
  // A new widget has a floating reference. Sinking it makes it ours, so the view survives being
  // taken out of its container until the destructor lets it go.
  g_object_ref_sink(view_);
  // Puts the script in place with no names, so that a page loaded before the first load_html, as
  // prewarm does, has it too.
  install_script({});

  GdkRGBA white{1.0, 1.0, 1.0, 1.0};
  webkit_web_view_set_background_color(view_, &white);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(Callbacks::decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(Callbacks::load_changed), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(Callbacks::load_failed), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(Callbacks::context_menu), this);
  g_signal_connect(view_, "create", G_CALLBACK(Callbacks::create), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(Callbacks::script_dialog), this);
  gtk_widget_add_events(GTK_WIDGET(view_), GDK_POINTER_MOTION_MASK);
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(Callbacks::motion), this);
  gtk_widget_add_events(GTK_WIDGET(view_), GDK_ENTER_NOTIFY_MASK);
  g_signal_connect(view_, "enter-notify-event", G_CALLBACK(Callbacks::enter), this);
  // Needs both view_ and the sheet in sheets_, so it cannot move up.
  if (info) set_no_select(true);  // selection is off when the window opens
}

// The signal handlers hold a bare pointer to this object, and a container may keep the widget
// alive after the unref below. They are disconnected first, so that no callback reaches a
// destroyed PageView. The content manager is fetched while our reference still holds the view.
PageView::~PageView() {
  g_signal_handlers_disconnect_by_data(view_, this);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  g_signal_handlers_disconnect_by_data(content, this);
  g_object_unref(view_);
}

GtkWidget* PageView::widget() const {
  return GTK_WIDGET(view_);
}

// Replaces the injected script with one that carries the names of the page to come. A user script
// runs when a document starts, so this has to happen before the load and does not change the page
// already shown.
void PageView::install_script(const PageNames& names) {
  // The kind and the names are written as constants ahead of the script's own text, which can then
  // read them from its first line.
  const std::string script =
      std::string("const CDMENU_KIND = \"") + (kind_ == PageViewKind::Info ? "info" : "tester") +
      "\";\nconst CDMENU_NAMES = " + page_names_literal(names) + ";\n" + kCdmenuPageScript;
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  webkit_user_content_manager_remove_all_scripts(content);
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
}

// The common end of the loading methods: it takes text that is already UTF-8 with its pictures
// rewritten, and adds the content policy itself. base_program_path gives the document its address.
void PageView::load_html(const std::string& html_utf8, const std::string& base_program_path,
                         const PageNames& names) {
  install_script(names);
  // An anchor still waiting belongs to the page being replaced. A caller with an anchor for the
  // new page must set it after this call, as follow_file does.
  pending_anchor_.clear();
  // Each load has a base URL of its own, so that its end is recognised.
  last_uri_ = url_of_program_path(base_program_path) + "?load=" + std::to_string(++loads_);
  // Must come before the load, or decide_policy would refuse the page. The "?load=" number makes
  // two loads of one file differ, and program_path_of_url drops it again, so the path named stays
  // the same.
  issued_.insert(last_uri_);
  // A URL normally leaves the set when its load finishes; the bound keeps the set from growing
  // with loads that never do.
  if (issued_.size() > 64) issued_.erase(issued_.begin());
  selection_.clear();
  // Handed over with its length: a NUL character in the text does not end the page.
  const std::string page = with_content_policy(html_utf8);
  // Copies the text, so the local string may go while the engine is still reading.
  GBytes* bytes = g_bytes_new(page.data(), page.size());
  webkit_web_view_load_bytes(view_, bytes, "text/html", "UTF-8", last_uri_.c_str());
  g_bytes_unref(bytes);
}

// Has the engine load a tiny page ahead of the first real one. The load is entered in issued_ so
// that decide_policy lets it through, but last_uri_ is left alone, so no loaded event follows.
void PageView::prewarm() {
  const std::string uri(prewarm_uri());
  issued_.insert(uri);
  // Text in the view's fonts, so that the engine readies them too.
  webkit_web_view_load_html(view_, "<html><body>a<b>b</b><pre>c</pre></body></html>", uri.c_str());
}

// Shows a page whose Windows-1250 bytes the caller already has. It marks nothing as visited; links
// to files followed earlier are still coloured.
void PageView::load_page(const std::string& page, const std::string& base, const PageNames& names) {
  // Relative references resolve in the base name's folder (pages::resolve_page_path).
  load_html(page_for_view(page, server_root_, base, &visited_), base, names);
}

// Shows a file reached through a link, marks it as visited and scrolls to the anchor once it is
// loaded.
void PageView::follow_file(const std::string& program_path, const std::string& anchor) {
  // Read before anything is changed: if it throws, the view keeps its page and the file is not
  // marked as visited.
  const std::string bytes = disc_.read_file(program_path);  // FileOpenError
  // Done before the page is prepared, so that links in the file that lead back to itself already
  // have the visited colour. Upper case is the form page_for_view looks up.
  visited_.insert(text::upper(program_path));
  load_html(page_for_view(bytes, server_root_, program_path, &visited_), program_path);
  // Has to follow load_html, which clears the pending anchor. load_changed uses it when the page
  // has finished.
  pending_anchor_ = anchor;
}

// Like follow_file, but the file is not marked as visited and no anchor is set.
void PageView::load_file(const std::string& program_path) {
  const std::string bytes = disc_.read_file(program_path);  // FileOpenError
  load_html(page_for_view(bytes, server_root_, program_path, &visited_), program_path);
}

// The picture's address is already a URL of our scheme, so the page skips page_for_view and its
// path rules.
void PageView::show_picture(const std::string& program_path) {
  load_html(picture_page(url_of_program_path(program_path)), program_path);
}

// Runs without waiting. No callback is given, so a result or a script error is dropped; code that
// needs an answer evaluates its script itself, as request_position does.
void PageView::run_script(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageView::scroll_to_anchor(const std::string& name) {
  // The name as a JavaScript string: every character escaped.
  const std::string utf8 = text::to_utf8(name);
  std::string literal = "\"";
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '"' || c == '\\') {
      char buffer[8];
      g_snprintf(buffer, sizeof buffer, "\\u%04x", u);
      literal += buffer;
    } else {
      literal += c;
    }
  }
  literal += "\"";
  // The test of window.cdmenu makes this do nothing on a document where the script has not set it.
  run_script("window.cdmenu && window.cdmenu.scrollToAnchor(" + literal + ")");
}

// Scrolls at once, or, while a page is loading, leaves the position for load_changed to apply at
// the end.
void PageView::set_position(int position) {
  if (loading()) {
    pending_position_ = position;  // a new page is shown from its top anyway
    return;
  }
  run_script("window.cdmenu && window.cdmenu.scrollTo(" + std::to_string(position) + ")");
}

void PageView::set_no_select(bool on) {
  // Repeating the same state must not add the sheet a second time. Turning selection off again
  // still forgets the text held.
  if (on == no_select_) {
    if (on) selection_.clear();
    return;
  }
  // Set before the page is told, so that a selection message still on its way is stored as empty.
  no_select_ = on;
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  if (on) {
    webkit_user_content_manager_add_style_sheet(content, sheets_->no_select);
    // This clears the view's copy of the text; the script call after it clears the selection on
    // the page itself.
    selection_.clear();
    run_script("window.cdmenu && window.cdmenu.clearSelection()");
  } else {
    webkit_user_content_manager_remove_style_sheet(content, sheets_->no_select);
  }
}

// Counted in characters and not bytes, and always 0 while selection is off.
int PageView::selection_length() const {
  return no_select_ ? 0 : static_cast<int>(code_points(selection_));
}

void PageView::request_position(std::function<void(int)> answer) {
  // A question still open is answered with this one's answer.
  const bool asked = static_cast<bool>(position_answer_);
  // The newer callback takes the older one's place, and the older one is not called. An evaluation
  // already running will answer the new one, so a second is not started.
  position_answer_ = std::move(answer);
  if (asked) return;
  static const char kScript[] = "Math.round(window.scrollY)";
  // The -1 says that the script ends at its NUL. scrollY can be fractional, so the script rounds
  // it before position_done reads an integer.
  webkit_web_view_evaluate_javascript(view_, kScript, -1, nullptr, nullptr, nullptr,
                                      Callbacks::position_done, this);
}

// Tells whether the view has painted something, by drawing the widget into a picture of its own
// over white and looking for a pixel of another colour. A page that is white all over therefore
// counts as not drawn.
bool PageView::has_drawn() const {
  GtkWidget* w = widget();
  const int width = gtk_widget_get_allocated_width(w);
  const int height = gtk_widget_get_allocated_height(w);
  // A widget that has not been laid out yet has a size of 1 by 1, so such sizes are answered
  // without drawing.
  if (!gtk_widget_get_mapped(w) || width <= 1 || height <= 1) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  gtk_widget_draw(w, cr);
  cairo_destroy(cr);
  // Cairo may still hold drawing back; the pixels may be read directly only after the flush.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Rows are stepped by the stride in bytes, which may be larger than the width times 4.
  const int stride = cairo_image_surface_get_stride(surface);
  bool drawn = false;
  for (int y = 0; y < height && !drawn; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
    // In RGB24 the top byte of a pixel is unused, so it is masked off: 0xFFFFFFFF gives 0xFFFFFF
    // and is white, 0xFF0000FF gives 0x0000FF and counts as drawn. Both loops stop at the first
    // such pixel.
    for (int x = 0; x < width && !drawn; ++x) drawn = (row[x] & 0xFFFFFF) != 0xFFFFFF;
  }
  cairo_surface_destroy(surface);
  return drawn;
}

// Asks the script for the page's links; the answer comes later through links_done and the links
// event. A document without the script answers "[]", so the receiver gets an empty list and not a
// failure.
void PageView::request_links() {
  static const char kScript[] = "window.cdmenu ? window.cdmenu.links() : \"[]\"";
  webkit_web_view_evaluate_javascript(view_, kScript, -1, nullptr, nullptr, nullptr,
                                      Callbacks::links_done, this);
}

}  // namespace cdmenu::gui
