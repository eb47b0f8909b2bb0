/*
 * Tells the engine which component types the game has and under which names, and ties the game's
 * own mute flag to the effects mixer. The string given to Register is the name content uses as a
 * component's "type", as the curtain JSON does with "SceneFader". The optional number sets the
 * order between types, lower first. Popups, sprite swappers and scene transitions are registered
 * by RegisterUiModule instead, so the game's components that work with them need both
 * registrations.
 */
#include "game/GameModule.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"
#include "game/common/AudioSources.h"
#include "game/common/CameraFit.h"
#include "game/common/UprightLayout.h"
#include "game/letters/AppShell.h"
#include "game/letters/LetterWordView.h"
#include "game/letters/LetterWordsController.h"
#include "game/letters/LettersLoader.h"
#include "game/letters/ParentGate.h"
#include "game/letters/Theme.h"
#include "game/letters/WordExample.h"
#include "game/minigames/balloons/BalloonsModule.h"
#include "game/minigames/classroom/ClassroomGameController.h"
#include "game/minigames/classroom/ModuleButton.h"
#include "game/minigames/classroom/ModuleGrid.h"
#include "game/minigames/common/IdleHint.h"
#include "game/minigames/common/SummaryOpener.h"
#include "game/minigames/common/SummaryPopup.h"
#include "game/minigames/puzzle/PuzzleModule.h"
#include "game/minigames/rope/RopeModule.h"
#include "game/minigames/snake/SnakeModule.h"
#include "game/minigames/sorting/SortingModule.h"
#include "game/minigames/tanween/TanweenModule.h"
#include "game/parents/RecordingsChoice.h"
#include "game/parents/TracingModeSwitch.h"
#include "game/parents/VoiceRecorder.h"
#include "game/robot/ScenePlayer.h"
#include "game/tracing/CompoundShape.h"
#include "game/tracing/Curve.h"
#include "game/tracing/DataManager.h"
#include "game/tracing/Line.h"
#include "game/tracing/LineAnimation.h"
#include "game/tracing/MainManager.h"
#include "game/tracing/PathObjectMove.h"
#include "game/tracing/Shape.h"
#include "game/tracing/ShapesManager.h"
#include "game/tracing/SingletonManager.h"
#include "game/tracing/TracingPath.h"
#include "game/tracing/TransformScale.h"
#include "game/tracing/UserTraceInput.h"
#include "game/tracing_game/ABCGameManager.h"
#include "game/tracing_game/FullScreenGameMode.h"
#include "game/tracing_game/LetterComplete.h"
#include "game/tracing_game/ProgressRecorder.h"
#include "game/tracing_game/UserTouch.h"

namespace game {
// Renaming a string here breaks content that refers to the component by that name, even if the C++
// type stays the same. Types without a number take the default order, which comes after the
// negative ones.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // Persistent managers spawn and register before anything reads the current catalogue.
    registry.Register<SingletonManager>("SingletonManager", -300);
    // The numbers form a chain: SingletonManager (-300), ShapesManager (-200), MainManager and
    // UserTraceInput (-150), then AudioSources (-100). Moving one past another changes what is
    // ready when the later one is created.
    registry.Register<ShapesManager>("ShapesManager", -200);
    registry.Register<MainManager>("MainManager", -150);
    registry.Register<UserTraceInput>("UserTraceInput", -150);
    // selectedShapeID is a static of the nested Shape struct, so there is no component instance
    // whose Reflect could expose it; it gets a dotted name of its own.
    registry.RegisterStatics("ShapesManager.Shape", [](engine::Reflector& r) {
        r.Static("selectedShapeID", ShapesManager::Shape::selectedShapeID);
    });
    // Ahead of the default order, so AudioSources::instance is claimed before components with the
    // default order look for it.
    registry.Register<AudioSources>("AudioSources", -100);
    registry.Register<ABCGameManager>("ABCGameManager");
    registry.Register<LetterComplete>("LetterComplete");
    registry.Register<ProgressRecorder>("ProgressRecorder");
    registry.Register<UserTouch>("UserTouch");
    registry.Register<FullScreenGameMode>("FullScreenGameMode");
    registry.Register<Shape>("Shape");
    // A curve places its path's number markers before the path starts them gliding.
    registry.Register<Curve>("Curve", -10);
    registry.Register<TracingPath>("TracingPath");
    registry.Register<Line>("Line");
    registry.Register<LineAnimation>("LineAnimation");
    registry.Register<CompoundShape>("CompoundShape");
    registry.Register<PathObjectMove>("PathObjectMove");
    registry.Register<TransformScale>("TransformScale");
    registry.Register<WordExample>("WordExample");
    registry.Register<LetterWordView>("LetterWordView");
    registry.Register<LetterWordsController>("LetterWordsController");
    registry.Register<LettersLoader>("LettersLoader");
    registry.Register<SelectLetter>("SelectLetter");
    registry.Register<Icon>("Icon");
    // ToggleMusic, Darkroom, WireController, UIEvents, ShowFor, Wiggle and BackKey are implemented
    // together in AppShell.cpp.
    registry.Register<ToggleMusic>("ToggleMusic");
    registry.Register<Darkroom>("Darkroom");
    registry.Register<WireController>("WireController");
    registry.Register<UIEvents>("UIEvents");
    registry.Register<ParentGate>("ParentGate");
    registry.Register<ParentGateOpener>("ParentGateOpener");
    registry.Register<ShowFor>("ShowFor");
    registry.Register<Wiggle>("Wiggle");
    registry.Register<BackKey>("BackKey");
    registry.Register<VoiceRecorder>("VoiceRecorder");
    registry.Register<RecordingsChoice>("RecordingsChoice");
    registry.Register<TracingModeSwitch>("TracingModeSwitch");
    registry.Register<ThemeChanger>("ThemeChanger");
    registry.Register<CameraFit>("CameraFit");
    registry.Register<UprightLayout>("UprightLayout");
    // The minigames register their own component types through helpers, so a new type in one of
    // them belongs in its helper rather than in this list.
    SortingImages::RegisterComponents(registry);
    RegisterBalloonsComponents(registry);
    registry.Register<SummaryOpener>("SummaryOpener");
    registry.Register<SummaryPopup>("SummaryPopup");
    registry.Register<IdleHint>("IdleHint");
    // The registered name carries the namespace with a dot, which keeps general names such as
    // GameController apart from others.
    registry.Register<Classroom::GameController>("Classroom.GameController");
    registry.Register<Classroom::ModuleButton>("Classroom.ModuleButton");
    registry.Register<Classroom::ModuleGrid>("Classroom.ModuleGrid");
    // The one helper here that is not handed the registry.
    RegisterScenePlayers();
    RegisterPuzzleComponents(registry);
    Tanween::RegisterComponents(registry);
    CutTheRope::RegisterRopeComponents(registry);
    RegisterSnakeComponents(registry);
}
}  // namespace game

// Effects are muted while this key holds 1, in addition to the UI kit's own sound key, which mutes
// at 0; either one is enough. A key that was never stored reads as mutedValue + 1, here 2, and so
// does not mute. If the SoundSwitches system has not been added yet, AddEffectsMuteKey drops the
// key without a message, which is why RegisterUiModule must run first.
void game::RegisterGameSoundSwitches(engine::Engine& engine) {
    engine::AddEffectsMuteKey(engine, DataManager::GetSFXMuteStrKey(), 1);
}
