/*
 * Registers a word's picture, text, sounds and letters by name with the engine's reflector.
 */
#include "game/letters/WordExample.h"

#include "game/tracing/Shape.h"

namespace game {

void WordExample::Reflect(engine::Reflector& r) {
    r.Field("image", image);
    r.Field("text", text);
    r.Field("speech", speech);
    r.Field("vowel", vowel);
    r.Field("letters", letters);
}

}  // namespace game
