/*
 * Exits early when parsing the command line returns zero or more, else runs the app.
 */
#include "runtime/Runtime.h"

int main(int argc, char** argv) {
    app::RunOptions options;
    if (int code = app::ParseCommandLine(argc, argv, options); code >= 0) return code;
    return options.headless ? app::RunHeadless(options) : app::RunWindowed(options);
}
