#include "runtime/AutoPlay.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/render/Button.h"
#include "engine/render/Canvas.h"
#include "engine/render/RectTransform.h"
#include "engine/ui/Popup.h"
#include "engine/ui/SceneTransition.h"
#include "game/minigames/classroom/ClassroomGameController.h"
#include "game/minigames/classroom/ModuleButton.h"
#include "game/minigames/common/SummaryPopup.h"

namespace app {

// Resident set size of this process in kB (0 where the platform does not say).
static long ResidentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The allocator's view beside the resident figure: what is in use, what it holds free
// (fragmentation) and what it mapped apart, in kB, so growth can be told from fragmentation.
static std::string HeapFigures() {
#if defined(__GLIBC__)
    struct mallinfo2 m = mallinfo2();
    char buf[96];
    std::snprintf(buf, sizeof buf, ", heap in use %zu kB, free %zu kB, mapped %zu kB", m.uordblks / 1024,
                  m.fordblks / 1024, m.hblkhd / 1024);
    return buf;
#else
    return "";
#endif
}

AutoPlayer::AutoPlayer(engine::Engine& engine, int letters, bool games, int rounds)
    : engine_(engine),
      letters_(letters),
      lone_(game::ScenePlayers::Has(engine.activeSceneName())),
      games_(games),
      rounds_(rounds) {}

bool AutoPlayer::finished() const {
    if (lone_) return game_ && game_->finished();
    if (games_) return roundsDone_ >= rounds_;
    return done_ >= letters_ && game::RobotChild::CelebrationOpen();
}

bool AutoPlayer::Tap(const std::string& path) {
    return Tap(engine_.Find(path), path);
}

bool AutoPlayer::Tap(engine::Object* o, const std::string& what) {
    waiting_ = "'" + what + "' in scene '" + engine_.activeSceneName() + "'";
    if (!o || !o->activeInHierarchy()) return false;
    auto* button = o->GetComponent<engine::Button>();
    auto* rect = dynamic_cast<engine::RectTransform*>(&o->transform());
    if (!button || !button->isActiveAndEnabled() || !button->interactable || !rect) return false;
    // Overlay canvases lay out in screen pixels, so the rect's centre is where a finger goes.
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    engine_.input().QueuePointer({centre.x, centre.y}, true);
    engine_.input().QueuePointer({centre.x, centre.y}, false);
    cooldown_ = 20;
    return true;
}

void AutoPlayer::Step(float dt) {
    if (finished()) return;
    if (engine_.activeSceneName() != scene_) {
        scene_ = engine_.activeSceneName();
        tracer_.reset();
        game_.reset();
        if (lone_ || (games_ && !played_)) game_ = game::ScenePlayers::Make(scene_, engine_, {.bounded = games_});
        // Back in the classroom after a game: on to the next module.
        if (games_ && played_ && scene_ == "Classroom") {
            played_ = false;
            ++module_;
        }
        celebrated_ = false;
        cooldown_ = 30;  // let the new scene settle and its curtain lift
    }
    if (cooldown_ > 0 || engine::SceneTransition::inProgress()) {
        cooldown_ = cooldown_ > 0 ? cooldown_ - 1 : 0;
        return;
    }
    if (game_ && !played_) {
        game_->Step(dt);
        if (games_ && !lone_ && game_->finished()) {
            played_ = true;
            ++gamesDone_;
            const long kb = ResidentKilobytes();
            roundPeak_ = std::max(roundPeak_, kb);
            engine::Log::Info("autoplay: game '" + scene_ + "' played, resident memory " + std::to_string(kb) + " kB");
            cooldown_ = 40;  // the summary's opening pop
        }
    } else if (games_) {
        TourStep();
    } else if (scene_ == "Main") {
        Tap("Canvas/TraceButton");
    } else if (scene_ == "Letters") {
        engine::Object* grid = engine_.Find("Canvas/Grid");
        // Past the last letter the robot starts the alphabet again (long soak runs).
        if (grid && grid->transform().childCount() > 0)
            Tap("Canvas/Grid/" + grid->transform().GetChild(done_ % grid->transform().childCount())->object().name +
                "/Button");
        else
            waiting_ = "the letter grid's item " + std::to_string(done_);
    } else if (scene_ == "LetterWords") {
        // Back from a finished letter the way a child goes: one screen up again, to the grid.
        if (backToGrid_) {
            if (Tap("Canvas/BackButton")) backToGrid_ = false;
        } else {
            Tap("Canvas/NextButton");
        }
    } else if (scene_ == "Game") {
        if (!tracer_) tracer_ = std::make_unique<game::RobotChild>(engine_);
        if (!celebrated_) {
            waiting_ = "the letter " + std::to_string(done_) + " to be traced";
            tracer_->Step(dt);
            if (game::RobotChild::CelebrationOpen()) {
                celebrated_ = true;
                ++done_;
                // One line per letter: soak runs compare the resident memory between letters. The
                // figure goes to stdout, not the log, so the run's dump stays the same run to run.
                engine::Log::Info("autoplay: letter " + std::to_string(done_) + " done");
                std::printf("autoplay: letter %d done, resident memory %ld kB%s\n", done_, ResidentKilobytes(),
                            HeapFigures().c_str());
                std::fflush(stdout);
                cooldown_ = 40;  // the popup's opening pop
            }
        } else if (done_ < letters_) {
            engine::Object* gc = engine_.Find("Game Controller");
            auto* opener = gc ? gc->GetComponent<engine::PopupOpener>() : nullptr;
            engine::Object* popup = opener ? opener->lastPopup() : nullptr;
            engine::Transform* back = popup ? popup->transform().Find("BackButton") : nullptr;
            if (Tap(back ? &back->object() : nullptr, "the celebration popup's back button")) backToGrid_ = true;
        }
    }
}

void AutoPlayer::TourStep() {
    if (scene_ == "Main") {
        if (toured_) {
            // One line per tour: soak runs compare the resident memory between rounds. The figure
            // at the end of a round swings by megabytes with what the allocator has handed back,
            // so the highest figure after each game of the round goes with it.
            ++roundsDone_;
            const long kb = ResidentKilobytes();
            std::printf(
                "autoplay: round %d done, %d games played, resident memory %ld kB, highest in the round %ld kB\n",
                roundsDone_, gamesDone_, kb, std::max(roundPeak_, kb));
            std::fflush(stdout);
            roundPeak_ = 0;
            if (roundsDone_ >= rounds_) return;
            toured_ = false;
            module_ = 0;
            played_ = false;
        }
        Tap("Canvas/GamesButton");
        return;
    }
    if (scene_ == "Classroom") {
        auto* classroom = engine_.FindObjectOfType<game::Classroom::GameController>();
        const int modules = classroom ? static_cast<int>(classroom->scenes.size()) : 0;
        // Sleeping modules and games the robot has not learnt yet are passed by.
        while (module_ < modules && (!classroom->ModuleAwake(module_) ||
                                     !game::ScenePlayers::Has(classroom->scenes[static_cast<size_t>(module_)])))
            ++module_;
        if (module_ >= modules) {
            toured_ = true;
            Tap("Canvas/BackButton");
            return;
        }
        for (auto* button : engine_.FindObjectsOfType<game::Classroom::ModuleButton>())
            if (button->index == module_) {
                // The classroom waits a second before its curtain falls.
                if (Tap(&button->object(), "the classroom's module " + std::to_string(module_))) cooldown_ = 90;
                return;
            }
        waiting_ = "the classroom's button for module " + std::to_string(module_);
        return;
    }
    // A game played (or a scene on the way, such as a game's level pages): one screen up,
    // through the summary's back button while it is open.
    for (auto* summary : engine_.FindObjectsOfType<game::SummaryPopup>())
        if (auto* popup = summary->object().GetComponent<engine::Popup>(); popup && popup->isOpen()) {
            engine::Transform* back = summary->transform().Find("BackButton");
            Tap(back ? &back->object() : nullptr, "the summary's back button");
            return;
        }
    Tap("Canvas/BackButton");
}

}  // namespace app
