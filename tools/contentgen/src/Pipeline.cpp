#include "Pipeline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Errors.h"
#include "Json.h"
#include "LetterBuild.h"
#include "Letters.h"

namespace fs = std::filesystem;

namespace contentgen {

std::string FindFont(const std::vector<std::string>& dirs, const std::string& file, const std::string& requiredBy) {
    for (const auto& d : dirs) {
        const fs::path p = fs::path(d) / file;
        if (fs::exists(p)) return p.string();
    }
    std::string where;
    for (const auto& d : dirs) where += (where.empty() ? "" : ", ") + d;
    Fail(requiredBy, "", "font " + file + " not found in " + where + " (scripts/install-deps.sh installs the fonts)");
}

void ParallelFor(size_t count, int jobs, const std::function<void(size_t)>& work) {
    const size_t threads = std::max<size_t>(1, std::min<size_t>(count, jobs > 0 ? size_t(jobs) : std::max(1u, std::thread::hardware_concurrency())));
    std::atomic<size_t> next{0};
    std::mutex errorMutex;
    std::string firstError;
    size_t firstErrorIndex = count;
    auto run = [&] {
        for (size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (i < firstErrorIndex) firstErrorIndex = i, firstError = e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
    // The same item fails first however the work was spread, so messages are deterministic.
    if (firstErrorIndex < count) throw ContentError(firstError);
}

namespace {

std::string LettersPath(const PipelineOptions& o) { return (fs::path(o.sourceDir) / "letters.json").string(); }

}  // namespace

void WritePreviews(const PipelineOptions& o, const std::string& only) {
    const LetterSet set = LoadLetters(LettersPath(o), true);
    FontFile font(FindFont(o.fontDirs, set.fontFile, set.file));
    FontFile labels(FindFont(o.fontDirs, "NotoSans-Regular.ttf", "contentgen"));
    fs::create_directories(o.outDir);
    for (const auto& l : set.letters) {
        if (!only.empty() && l.latin != only) continue;
        const LetterGlyph g = RenderLetterGlyph(font, set, l);
        WritePng((fs::path(o.outDir) / (l.latin + ".png")).string(), LetterPreview(g, l, labels));
        std::printf("%s: %.2f x %.2f units, baseline %.2f\n", l.latin.c_str(), double(g.SizeUnits().x),
                    double(g.SizeUnits().y), double(g.baseline));
        if (!l.strokes.empty()) {
            try {
                const LetterBuild b = BuildLetter(font, set, l);
                for (const auto& w : b.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
                // Which fill would follow the finger better: the authored one or the other kind.
                for (size_t k = 0; k < l.strokes.size(); ++k) {
                    if (l.strokes[k].fill == FillMethod::Point) continue;
                    LetterData other = l;
                    other.strokes[k].fill = l.strokes[k].fill == FillMethod::Radial ? FillMethod::Linear : FillMethod::Radial;
                    std::string alt = "fails";
                    try {
                        const LetterBuild ob = BuildLetter(font, set, other);
                        alt = std::to_string(int(ob.strokes[k].tracking * 100));
                    } catch (const ContentError&) {
                    }
                    std::printf("%s stroke %zu: %s %d%% (other kind %s%%), completes at %.2f, shown %d%%\n", l.latin.c_str(), k + 1,
                                FillMethodName(b.strokes[k].fill.method), int(b.strokes[k].tracking * 100), alt.c_str(),
                                double(b.strokes[k].fill.completeOffset), int(b.strokes[k].revealed * 100));
                }
            } catch (const ContentError& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
        }
    }
}

std::string CentredLettersJson(const PipelineOptions& o, const std::string& latin, float spacing) {
    const std::string path = LettersPath(o);
    const LetterSet set = LoadLetters(path, true);
    FontFile font(FindFont(o.fontDirs, set.fontFile, set.file));
    json doc = LoadJsonFile(path);
    for (size_t i = 0; i < set.letters.size(); ++i) {
        const LetterData& l = set.letters[i];
        if (!latin.empty() && l.latin != latin) continue;
        const auto moved = CentredGuidePoints(RenderLetterGlyph(font, set, l), l, spacing);
        for (size_t k = 0; k < moved.size(); ++k) {
            json pts = json::array();
            for (Vec2 p : moved[k]) pts.push_back({std::round(p.x * 100) / 100, std::round(p.y * 100) / 100});
            doc["letters"][i]["strokes"][k]["points"] = pts;
        }
    }
    return doc.dump(1, ' ', false);
}

void BuildAll(const PipelineOptions& o) {
    const LetterSet set = LoadLetters(LettersPath(o));
    FontFile font(FindFont(o.fontDirs, set.fontFile, set.file));
    fs::create_directories(o.outDir);
    // One font per worker: FreeType faces are not shared between threads.
    const std::string fontPath = font.path();
    std::vector<json> entries(set.letters.size());
    std::vector<std::string> warnings(set.letters.size());
    ParallelFor(set.letters.size(), o.jobs, [&](size_t i) {
        thread_local std::unique_ptr<FontFile> local;
        if (!local) local = std::make_unique<FontFile>(fontPath);
        const LetterBuild b = BuildLetter(*local, set, set.letters[i]);
        for (const auto& w : b.warnings) warnings[i] += "contentgen: warning: " + w + "\n";
        entries[i] = WriteLetter(o.outDir, set, set.letters[i], int(i), b);
    });
    json letters = json::array();
    for (size_t i = 0; i < entries.size(); ++i) {
        std::fputs(warnings[i].c_str(), stderr);
        letters.push_back(entries[i]);
    }
    SaveJsonFile((fs::path(o.outDir) / "letters.manifest.json").string(),
                 {{"pixelsPerUnit", double(set.pixelsPerUnit)}, {"unitsPerEm", double(set.pixelsPerEm) / double(set.pixelsPerUnit)},
                  {"letters", letters}});
    std::ofstream((fs::path(o.outDir) / "content.stamp").string()) << "built\n";
}

}  // namespace contentgen
