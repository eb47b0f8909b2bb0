// contentgen: builds the game's content from the authored letters and words.
//   contentgen build   --source content --fonts DIR --out build/content
//   contentgen preview --source content --fonts DIR --out DIR [--letter NAME]
//   contentgen centre  --source content --fonts DIR [--letter NAME] [--spacing UNITS]
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "src/Errors.h"
#include "src/Pipeline.h"

// Sets up three sub-commands and runs the chosen one. CLI11 writes the parsed values into o,
// letter and spacing by reference, so these must live until parsing is done and keep their
// defaults when an option is not given. Returns 0 on success and 1 when the work throws.
int main(int argc, char** argv) {
    CLI::App app{"Builds the game's content: letter sprites, word pictures, speech and sounds"};
    app.require_subcommand(1);
    contentgen::PipelineOptions o;
    std::string letter;

    // Binds the two folders that each sub-command requires. All of them fill the same o, which
    // works because a run takes exactly one sub-command.
    auto common = [&](CLI::App* c) {
        c->add_option("--source", o.sourceDir, "authored content folder (letters.json, words.json)")->required();
        c->add_option("--fonts", o.fontDirs, "folders searched for font files")->required();
    };
    CLI::App* build = app.add_subcommand("build", "build everything into --out");
    common(build);
    build->add_option("--out", o.outDir, "output folder")->required();
    build->add_option("--espeak", o.espeak, "espeak-ng program");
    build->add_option("--sox", o.sox, "sox program");
    build->add_option("--jobs", o.jobs, "parallel speech and sound jobs");
    build->add_option("--review", o.reviewDir, "draw the review sheets (letters, word pictures) here");
    build->add_option("--docs", o.docsDir, "also write the review sheets here");
    build->add_option("--voice", o.voiceDir,
                      "recorded clips that win over synthesised speech (default <source>/voice)");

    CLI::App* preview = app.add_subcommand("preview", "authoring: each glyph with a unit grid and its guide points");
    common(preview);
    preview->add_option("--out", o.outDir, "output folder")->required();
    preview->add_option("--letter", letter, "only this letter (Latin name)");

    // Stays 0 unless --spacing is given, and is handed on as it is.
    float spacing = 0;
    CLI::App* centre =
        app.add_subcommand("centre", "authoring: print letters.json with guide points moved onto the centre line");
    common(centre);
    centre->add_option("--letter", letter, "only this letter (Latin name)");
    centre->add_option("--spacing", spacing, "resample the strokes this far apart first (units)");

    // This macro returns from main by itself with CLI11's exit code on a bad command line and also
    // after --help, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);
    const auto start = std::chrono::steady_clock::now();
    try {
        // A sub-command converts to true once it was parsed, so exactly one of these branches
        // runs.
        if (*build) {
            contentgen::BuildAll(o);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("contentgen: content built in %.1f s\n", s);
        } else if (*preview) {
            contentgen::WritePreviews(o, letter);
        } else if (*centre) {
            // Only the JSON goes to standard output, so it can be redirected into a file; errors
            // go to stderr.
            std::cout << contentgen::CentredLettersJson(o, letter, spacing) << "\n";
        }
    } catch (const contentgen::ContentError& e) {
        std::fprintf(stderr, "contentgen: error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contentgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
