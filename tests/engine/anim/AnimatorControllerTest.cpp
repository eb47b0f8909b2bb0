// Loading controllers from JSON: the format, and errors that name the file and the field.
#include <gtest/gtest.h>

#include "engine/anim/AnimatorController.h"

namespace engine {
namespace {

// Checks how controller JSON becomes parameters, layers, states and clips, and how bad JSON is
// reported. The first test loads this shared file and inspects the result, and another samples
// curves and clips built by hand, with no file involved. The remaining tests expect a load to
// fail: the returned pointer is empty and the error string, passed by reference, says where the
// trouble is. LoadFile takes a path, while LoadFromText takes the text and a label that stands in
// for the path in errors.
const std::string kLetter = std::string(QUILLARY_TEST_CONTENT) + "/animators/Letter.json";

TEST(AnimatorController, LoadsParametersLayersAndClips) {
    std::string error;
    auto c = AnimatorController::LoadFile(kLetter, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->name, "Letter");
    ASSERT_EQ(c->parameters.size(), 4u);
    // Parameters are checked by position, so reordering them in Letter.json breaks these lines
    // even if the controller behaves the same.
    EXPECT_EQ(c->parameters[1].type, AnimParamType::Trigger);
    EXPECT_EQ(c->parameters[2].defaultInt, 1);
    EXPECT_FLOAT_EQ(c->parameters[3].defaultFloat, 0.5f);

    ASSERT_EQ(c->layers.size(), 1u);
    const AnimLayer& base = c->layers[0];
    // The default state is an index into the layer's states, not a name, and is signed, hence the
    // cast.
    EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
    EXPECT_EQ(base.anyStateTransitions.size(), 1u);
    const AnimState& grow = base.states[static_cast<size_t>(c->FindState(0, "Grow"))];
    ASSERT_EQ(grow.transitions.size(), 1u);
    EXPECT_TRUE(grow.transitions[0].hasExitTime);
    // Transition targets are resolved to state indices at load, so they compare directly with what
    // FindState returns.
    EXPECT_EQ(grow.transitions[0].to, c->FindState(0, "Shrink"));

    const AnimationClip& pulse = c->clips[static_cast<size_t>(c->FindClip("Pulse"))];
    EXPECT_TRUE(pulse.loop);
    // Clip lengths are whole microseconds, so 500000 is half a second.
    EXPECT_EQ(pulse.lengthUs, 500000);
    ASSERT_EQ(pulse.curves.size(), 5u);
    EXPECT_EQ(pulse.curves[0].target, CurveTarget::PositionOffset);
    EXPECT_EQ(pulse.curves[2].value, CurveValue::Color);
    // Colour channels are stored from 0 to 1 with alpha in w: an alpha of 128 out of 255 becomes
    // about 0.502.
    EXPECT_FLOAT_EQ(pulse.curves[2].numbers[1].w, 128.f / 255.f);
    EXPECT_EQ(pulse.curves[3].value, CurveValue::String);

    const AnimationClip& shrink = c->clips[static_cast<size_t>(c->FindClip("Shrink"))];
    EXPECT_EQ(shrink.curves[1].field, "tint");
    // Channel 3 is the fourth component, which the label below spells as ".a".
    EXPECT_EQ(shrink.curves[1].channel, 3);
    EXPECT_EQ(shrink.curves[1].Label(), "Shape:Probe.tint.a");
    // A bare number scales uniformly.
    const AnimationClip& growClip = c->clips[static_cast<size_t>(c->FindClip("Grow"))];
    // The number fills x, y and z, and w stays 0 because a scale has no use for it.
    EXPECT_EQ(growClip.curves[0].numbers[0], glm::vec4(1, 1, 1, 0));
}

TEST(AnimatorController, CurvesInterpolateAndStep) {
    AnimCurve c;
    // Two keys share time 1, which makes a jump: the value climbs to 10 and then continues from
    // 20.
    c.times = {0.f, 1.f, 1.f, 3.f};
    c.numbers = {glm::vec4(0), glm::vec4(10), glm::vec4(20), glm::vec4(40)};
    // Before the first key the curve holds its first value, and after the last key its last, so -1
    // gives 0 and 9 gives 40.
    EXPECT_FLOAT_EQ(c.SampleNumber(-1).x, 0);
    // A quarter of the way from 0 to 10 is 2.5. At time 2 the sample is halfway between the keys
    // at 1 and 3, so 20 and 40 give 30.
    EXPECT_FLOAT_EQ(c.SampleNumber(0.25f).x, 2.5f);
    EXPECT_FLOAT_EQ(c.SampleNumber(2).x, 30);  // after the jump at t=1
    EXPECT_FLOAT_EQ(c.SampleNumber(9).x, 40);
    // Stepping takes the last key whose time has been reached. At 0.99 that is key 0, while at
    // exactly 1.0 both keys 1 and 2 qualify and the later one wins.
    EXPECT_EQ(c.StepIndex(0.99f), 0u);
    EXPECT_EQ(c.StepIndex(1.0f), 2u);
    EXPECT_EQ(c.StepIndex(5.0f), 3u);

    AnimationClip loop;
    loop.loop = true;
    loop.lengthUs = 500000;
    // 1250000 us is two full passes of 500000 with 250000 left over, so the looping clip is
    // sampled at 0.25 s.
    EXPECT_FLOAT_EQ(loop.SampleTime(1250000), 0.25f);
    AnimationClip once = loop;
    once.loop = false;
    // Without looping the time stops at the clip's length, 0.5 s, however far past it the state
    // has run.
    EXPECT_FLOAT_EQ(once.SampleTime(1250000), 0.5f);
}

TEST(AnimatorController, MissingFileNamesIt) {
    std::string error;
    EXPECT_FALSE(AnimatorController::LoadFile("/nowhere/animators/Gone.json", error));
    EXPECT_NE(error.find("/nowhere/animators/Gone.json"), std::string::npos) << error;
}

// Each case is a whole file; the error must name the label and the field path.
TEST(AnimatorController, BadContentNamesTheField) {
    // An unfinished document with a bool "b", an int "n" and the states A and B. Cases append a
    // transitions list and the closing brackets, so the fault lies in the transition they add.
    const std::string layerStart =
        R"({"parameters":[{"name":"b","type":"bool"},{"name":"n","type":"int"}],"layers":[{"states":[{"name":"A"},{"name":"B"}],)";
    struct Case {
        std::string json;
        // A part of the message, not all of it, so some cases give the full field path and others
        // just its end. Indices in paths count from 0.
        std::string expected;
    };
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"layers":[]})", "layers: expected a list of at least one layer"},
        {R"({"layers":[{"defaultState":"Nope","states":[{"name":"A"}]}]})",
         "layers[0].defaultState: unknown state \"Nope\""},
        {layerStart + R"("transitions":[{"from":"A","to":"Ghost","conditions":[{"parameter":"b"}]}]}]})",
         "layers[0].transitions[0].to: unknown state \"Ghost\""},
        {layerStart + R"("transitions":[{"from":"Gone","to":"B","conditions":[{"parameter":"b"}]}]}]})",
         "layers[0].transitions[0].from: unknown state \"Gone\""},
        {layerStart + R"("transitions":[{"from":"A","to":"B","conditions":[{"parameter":"x"}]}]}]})",
         "layers[0].transitions[0].conditions[0].parameter: unknown parameter \"x\""},
        {layerStart + R"("transitions":[{"from":"A","to":"B","conditions":[{"parameter":"b","mode":"greater"}]}]}]})",
         "conditions[0].mode: does not apply to bool parameter \"b\""},
        {layerStart + R"("transitions":[{"from":"A","to":"B","conditions":[{"parameter":"n","mode":"less"}]}]}]})",
         "conditions[0].value: missing"},
        {layerStart + R"("transitions":[{"from":"A","to":"B","hasExitTime":true,"duration":0.25}]}]})",
         "transitions[0].duration: only 0 is supported"},
        {layerStart + R"("transitions":[{"from":"A","to":"B"}]}]})",
         "transitions[0]: needs a condition or an exit time"},
        {layerStart + R"("transitions":[{"from":"A","to":"B","hasExitTme":true}]}]})",
         "transitions[0].hasExitTme: unknown field"},
        {R"({"layers":[{"states":[{"name":"A","clip":"Nope"}]}]})", "layers[0].states[0].clip: unknown clip \"Nope\""},
        {R"({"layers":[{"states":[{"name":"A"},{"name":"A"}]}]})", "states[1].name: duplicate state \"A\""},
        {R"({"parameters":[{"name":"p","type":"string"}],"layers":[{"states":[{"name":"A"}]}]})",
         "parameters[0].type: unknown parameter type \"string\""},
        {R"({"layers":[{"states":[{"name":"A"}]}],"clips":{"C":{"curves":[{"property":"scale","keys":[{"time":0,"value":1}]}]}}})",
         "clips.C.curves[0].property: unknown property \"scale\""},
        {R"({"layers":[{"states":[{"name":"A"}]}],"clips":{"C":{"curves":[{"property":"localScale.w","keys":[{"time":0,"value":1}]}]}}})",
         "clips.C.curves[0].property: unknown channel"},
        {R"({"layers":[{"states":[{"name":"A"}]}],"clips":{"C":{"curves":[{"property":"rotation","keys":[{"time":1,"value":1},{"time":0,"value":2}]}]}}})",
         "clips.C.curves[0].keys[1].time: keys must be in time order"},
        {R"({"layers":[{"states":[{"name":"A"}]}],"clips":{"C":{"curves":[{"component":"Image","field":"color","keys":[{"time":0,"value":"#GG0000"}]}]}}})",
         "clips.C.curves[0].keys[0].value"},
        {R"({"layers":[{"states":[{"name":"A"}]}],"clips":{"C":{"curves":[{"component":"Image","field":"color","keys":[{"time":0,"value":[1,1,1,1]},{"time":1,"value":true}]}]}}})",
         "clips.C.curves[0].keys[1].value: expected a colour"},
        {R"({"layers":[{"states":[{"name":"A"}]}],"clips":{"C":{"loop":true}}})",
         "clips.C.length: a looping clip needs a length above 0"},
        {R"({"layers":[{"states":[{"name":"A"}]}],"clips":{"C":{"events":[{"time":0}]}}})",
         "clips.C.events[0].function: missing"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::LoadFromText(c.json, "animators/Test.json", error)) << c.json;
        // rfind with position 0 can match at the very start alone, so this checks that the message
        // begins with the label.
        EXPECT_EQ(error.rfind("animators/Test.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

TEST(AnimatorController, FieldCurvesAreCheckedAgainstKnownComponents) {
    const std::string json =
        R"({"layers":[{"states":[{"name":"A","clip":"C"}]}],"clips":{"C":{"curves":[{"path":"X","component":"Imag","field":"color","keys":[{"time":0,"value":"#FFFFFF"}]}]}}})";
    // The loader does not know the component types itself. The caller passes this check, which
    // returns an empty string for a good curve or the reason for refusing it.
    CurveFieldCheck check = [](const AnimCurve& c) {
        return c.component == "Image" ? std::string() : "no component type \"" + c.component + "\"";
    };
    std::string error;
    EXPECT_FALSE(AnimatorController::LoadFromText(json, "animators/T.json", error, check));
    // The loader puts the clip path and the curve's label, path:component.field, in front of the
    // reason returned by the check.
    EXPECT_NE(error.find("clips.C.curves[0]: X:Imag.color: no component type \"Imag\""), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
