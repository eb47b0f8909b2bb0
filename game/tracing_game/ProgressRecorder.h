#pragma once
// Keeps the child's progress: when a letter is finished, it gives it 1 to 3 stars from the
// wrong moves, lifts and help of that letter, and stores them in the catalogue record and the
// preferences together, so the grid and a parent see them after a restart. A better result
// replaces a worse one, never the reverse. It sits beside the tracing controller and only
// listens to it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class ABCGameManager;

class ProgressRecorder : public engine::Component {
public:
    int wrongMoves = 0;  // on the letter being traced, since it was built or reset
    int lifts = 0;
    int helps = 0;
    int lastStars = 0;    // stars the last finished letter earned (0 before any)
    int lastLetter = -1;  // catalogue index of the last finished letter

    // The stars rule: 3, less one for any help, one more for a second help, one for two slips
    // (wrong moves and lifts together) and one more for five; never below 1.
    static int StarsFor(int wrongMoves, int lifts, int helps);

    void OnStart() override;
    void Reflect(engine::Reflector& r) override;

private:
    void Restart();
    void Record();

    // The controller's signals listened to; a copy (a template's clone) listens to nothing yet.
    struct Listening {
        engine::Subscription started, wrong, lifted, helped, finished;
        Listening() = default;
        Listening(const Listening&) {}
        Listening& operator=(const Listening&) { return *this; }
    } listening_;
};

}  // namespace game
