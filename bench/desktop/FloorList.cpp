// The floor of the reader's start on the desktop: a minimal GTK 4 program
// showing a plain list of 50 rows (a title and a line under it), no WebKit,
// no data. It prints the milliseconds from its start to the first frame
// drawn with the list in it, stays up for `--hold` seconds (so that its
// memory can be read) and quits.
//   velmo-floor-list [--hold SECONDS]

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using FloorListClock = std::chrono::steady_clock;

struct FloorListRun {
    FloorListClock::time_point started = FloorListClock::now();
    bool printed = false;
    bool open = true;
};

void floorListSetup(GtkSignalListItemFactory*, GtkListItem* item, gpointer) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_box_append(GTK_BOX(box), gtk_label_new(""));
    gtk_box_append(GTK_BOX(box), gtk_label_new(""));
    gtk_list_item_set_child(item, box);
}

void floorListBind(GtkSignalListItemFactory*, GtkListItem* item, gpointer) {
    GtkWidget* box = gtk_list_item_get_child(item);
    auto* text = GTK_STRING_OBJECT(gtk_list_item_get_item(item));
    gtk_label_set_text(GTK_LABEL(gtk_widget_get_first_child(box)),
                       gtk_string_object_get_string(text));
    gtk_label_set_text(GTK_LABEL(gtk_widget_get_last_child(box)), "A line of the story's summary");
}

void floorListPainted(GdkFrameClock*, gpointer data) {
    auto* run = static_cast<FloorListRun*>(data);
    if (run->printed)
        return;
    run->printed = true;
    std::printf(
        "list %.1f\n",
        std::chrono::duration<double, std::milli>(FloorListClock::now() - run->started).count());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    FloorListRun run;
    unsigned hold = 1;
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        hold = static_cast<unsigned>(std::atoi(argv[2]));
    gtk_init();
    GtkStringList* rows = gtk_string_list_new(nullptr);
    for (int i = 1; i <= 50; ++i)
        gtk_string_list_append(rows, ("Story number " + std::to_string(i)).c_str());
    GtkListItemFactory* factory = gtk_signal_list_item_factory_new();
    g_signal_connect(factory, "setup", G_CALLBACK(floorListSetup), nullptr);
    g_signal_connect(factory, "bind", G_CALLBACK(floorListBind), nullptr);
    GtkWidget* list =
        gtk_list_view_new(GTK_SELECTION_MODEL(gtk_no_selection_new(G_LIST_MODEL(rows))), factory);
    GtkWidget* scroller = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), list);
    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    gtk_window_set_default_size(window, 320, 568);
    gtk_window_set_child(window, scroller);
    g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](bool* open) { *open = false; }),
                             &run.open);
    gtk_window_present(window);
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window));
    g_signal_connect(clock, "after-paint", G_CALLBACK(floorListPainted), &run);
    g_timeout_add_seconds(
        hold,
        +[](gpointer w) -> gboolean {
            gtk_window_destroy(GTK_WINDOW(w));
            return G_SOURCE_REMOVE;
        },
        window);
    while (run.open)
        g_main_context_iteration(nullptr, TRUE);
    return run.printed ? 0 : 1;
}
