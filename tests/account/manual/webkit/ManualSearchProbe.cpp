// Searches a manual page in WebKitGTK, the engine the manual's browser runs on, as the program
// does: the page is shown from its address, then each search is handed over as the address of a
// fragment (WebKitManualBrowser::deliveryAddress), which the page's own script reads. After each,
// one line: {"count": <marks>, "sections": [<ids of the sections that hold a mark>], "none": <the
// text the page shows for a search that found nothing, "" when it shows none>, "covers": <whether
// that text lies over the first thing of the page, its title>}.
//
//     tessaly_manual_search_probe PAGE-ADDRESS DELIVERY-ADDRESS...
//
// Exit status 0 when every search was answered, 1 otherwise (a line "error: ..." says why).

#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Probe
{
    WebKitWebView* view = nullptr;
    GMainLoop* loop = nullptr;
    std::vector<std::string> deliveries;
    size_t next = 0;
    bool loaded = false;
    int waitedMs = 0;
    int status = 0;
};

constexpr int pollMs = 20;
constexpr int patienceMs = 15000;

// Counts the fragment changes the page has taken; registered after the page's own listener, so it
// runs once the page has searched.
const char* const watchScript =
    "window.__probeSeen = 0; window.addEventListener('hashchange', function () { window.__probeSeen++; });";
const char* const readScript =
    "(function () { var current = null, sections = [], count = 0;"
    "  document.querySelectorAll('h2, mark').forEach(function (e) {"
    "    if (e.tagName === 'H2') { current = e.id; return; }"
    "    ++count; if (sections.indexOf(current) < 0) sections.push(current); });"
    "  var none = document.getElementById('juce-search-none');"
    "  var first = null, covers = false;"
    "  for (var i = 0; i < document.body.children.length && !first; ++i) {"
    "    var c = document.body.children[i];"
    "    if (c !== none && c.tagName !== 'SCRIPT' && c.getBoundingClientRect().height > 0) first = c; }"
    "  if (none && first) { var a = none.getBoundingClientRect(),"
    "    b = first.getBoundingClientRect(); covers = a.bottom > b.top && a.top < b.bottom; }"
    "  return JSON.stringify({count: count, sections: sections,"
    "                         none: none ? none.textContent : '', covers: covers}); })()";

void fail(Probe& probe, const std::string& why)
{
    std::printf("error: %s\n", why.c_str());
    std::fflush(stdout);
    probe.status = 1;
    g_main_loop_quit(probe.loop);
}

std::string valueOf(GObject* source, GAsyncResult* result, bool& ok)
{
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    ok = value != nullptr;
    if (!ok)
    {
        std::string why = error != nullptr ? error->message : "no value";
        g_clear_error(&error);
        return why;
    }
    char* text = jsc_value_to_string(value);
    std::string out = text != nullptr ? text : "";
    g_free(text);
    g_object_unref(value);
    return out;
}

void deliverNext(Probe& probe);
gboolean poll(gpointer data);

void onRead(GObject* source, GAsyncResult* result, gpointer data)
{
    auto& probe = *static_cast<Probe*>(data);
    bool ok = false;
    const auto text = valueOf(source, result, ok);
    if (!ok)
        return fail(probe, "reading the marks: " + text);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    ++probe.next;
    deliverNext(probe);
}

void onSeen(GObject* source, GAsyncResult* result, gpointer data)
{
    auto& probe = *static_cast<Probe*>(data);
    bool ok = false;
    const auto text = valueOf(source, result, ok);
    if (ok && text == std::to_string(probe.next + 1))
    {
        webkit_web_view_evaluate_javascript(probe.view, readScript, -1, nullptr, nullptr, nullptr, onRead, &probe);
        return;
    }
    probe.waitedMs += pollMs;
    if (probe.waitedMs > patienceMs)
        return fail(probe, "the page did not take search " + std::to_string(probe.next + 1) + " (" + text + ")");
    g_timeout_add(pollMs, poll, &probe);
}

gboolean poll(gpointer data)
{
    auto& probe = *static_cast<Probe*>(data);
    webkit_web_view_evaluate_javascript(probe.view, "String(window.__probeSeen)", -1, nullptr, nullptr, nullptr, onSeen,
                                        &probe);
    return G_SOURCE_REMOVE;
}

void deliverNext(Probe& probe)
{
    if (probe.next >= probe.deliveries.size())
    {
        g_main_loop_quit(probe.loop);
        return;
    }
    probe.waitedMs = 0;
    webkit_web_view_load_uri(probe.view, probe.deliveries[probe.next].c_str());
    g_timeout_add(pollMs, poll, &probe);
}

void onWatching(GObject* source, GAsyncResult* result, gpointer data)
{
    auto& probe = *static_cast<Probe*>(data);
    bool ok = false;
    const auto text = valueOf(source, result, ok);
    if (!ok)
        return fail(probe, "watching the page: " + text);
    deliverNext(probe);
}

void onLoad(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto& probe = *static_cast<Probe*>(data);
    if (event != WEBKIT_LOAD_FINISHED || probe.loaded)
        return;
    probe.loaded = true;
    webkit_web_view_evaluate_javascript(view, watchScript, -1, nullptr, nullptr, nullptr, onWatching, &probe);
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    auto& probe = *static_cast<Probe*>(data);
    if (!probe.loaded)
        fail(probe, std::string("the page did not load: ") + (uri != nullptr ? uri : "") + ": "
                        + (error != nullptr ? error->message : ""));
    return TRUE;
}

gboolean giveUp(gpointer data)
{
    auto& probe = *static_cast<Probe*>(data);
    if (!probe.loaded)
        fail(probe, "the page did not load in time");
    return G_SOURCE_REMOVE;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf("error: usage: %s PAGE-ADDRESS DELIVERY-ADDRESS...\n", argv[0]);
        return 1;
    }
    if (!gtk_init_check(&argc, &argv))
    {
        std::printf("error: no display for GTK\n");
        return 1;
    }
    Probe probe;
    probe.loop = g_main_loop_new(nullptr, FALSE);
    for (int i = 2; i < argc; ++i)
        probe.deliveries.emplace_back(argv[i]);

    GtkWidget* window = gtk_offscreen_window_new();
    // A context that keeps nothing (no cache, no site data): the probe leaves no folder behind in
    // whatever home it runs under.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    probe.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    g_object_unref(context);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(probe.view));
    gtk_widget_show_all(window);
    g_signal_connect(probe.view, "load-changed", G_CALLBACK(onLoad), &probe);
    g_signal_connect(probe.view, "load-failed", G_CALLBACK(onLoadFailed), &probe);
    webkit_web_view_load_uri(probe.view, argv[1]);
    g_timeout_add(patienceMs, giveUp, &probe);
    g_main_loop_run(probe.loop);
    gtk_widget_destroy(window);
    return probe.status;
}
