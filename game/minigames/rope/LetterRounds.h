#pragma once
// The rope game's rounds, on the basket (a trigger on the floor): each round hangs three or four
// ropes across the top, each holding a letter tile, and names a target letter. A target tile
// caught by the basket says its letter with the correct sound and brings the next round;
// another tile plays the wrong sound and fades out. Enough targets caught open the summary.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {
class SummaryPopup;
}

namespace game::CutTheRope {

class Head;

class LetterRounds : public engine::Component {
public:
    engine::Ref<engine::Object> ropePrefab;      // a rope rig: Rope on the root, its hook, links parent and head tile
    engine::Ref<engine::Transform> ropesParent;  // where a round's rigs go; the scene root when unset
    engine::Ref<engine::AudioSource> voice;      // says the letters
    engine::Ref<engine::Transform> basketBody;   // stretched to the view's width at start, when set
    engine::Ref<engine::Transform> beam;         // what the hooks hang from: kept just above them
    engine::Ref<SummaryPopup> summary;           // shows the last target's letter and word picture
    int ropesPerRound = 0;                       // 0: four on a wide view, three on a narrow one
    int targetsToWin = 3;
    float hookHeight = 4.3f;  // world y of the hooks
    // Room kept free of ropes at the sides, in the canvas's reference pixels (the buttons).
    float leftMarginPixels = 0, rightMarginPixels = 0;
    float topMarginPixels = 0;                      // the buttons' height, for hooks hung below them
    float shortestDrop = 2.2f, longestDrop = 3.2f;  // hook to tile when the rig is placed
    float nextRoundDelay = 1.5f;                    // seconds from a target's catch to the next round
    float summaryDelay = 2.2f;                      // seconds from the last catch to the summary
    float fadeDuration = 0.6f;                      // a wrong tile's fade

    // State, shown in dumps.
    int round = 0;
    int target = -1;  // catalogue index of the letter to catch
    int caught = 0;   // targets caught so far
    bool roundOver = false;
    bool finished = false;
    std::vector<engine::Ref<engine::Object>> rigs;  // this round's rope rigs
    std::vector<int> letters;                       // the letter on each rig's tile
    std::vector<bool> landed;                       // each rig's tile reached the basket

    // Says the target letter (the speaker button).
    void SayTarget();
    // Clears the ropes and hangs a new set with a new target.
    void NextRound();
    // The rig whose tile shows the target, or -1.
    int TargetRig() const;
    // The head of rig `index`, or nullptr.
    Head* HeadOf(int index) const;

    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Component* other) override;
    void Reflect(engine::Reflector& r) override;

private:
    void Say(int letter);
    void Caught(int index);
    void ClearRigs();
    engine::Routine AfterCatch(int letter, bool last);
    engine::Routine FadeOut(engine::Ref<engine::Object> tile);
    int previousTarget_ = -1;
    float beamAboveHooks_ = 0;  // the beam's height over the hooks, as the scene places them
};

}  // namespace game::CutTheRope
