#include "app.h"
#include "main_window.h"

int main(int argc, char** argv) {
    App app(argc, argv);
    app.Event_Opening();
    Main::instance();
    const int status = App::exec();
    // The window deletes itself when closed; one still open when the loop ends goes here.
    Main::destroyInstance();
    return status;
}
