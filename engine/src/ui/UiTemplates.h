#pragma once
// Small object trees the UI kit builds at run time (a dim, a curtain), kept as templates so
// they get real RectTransforms and are cloned like any other content.
#include <string>

namespace engine {

class Engine;
class Object;

// The template `name` made from `json` the first time it is asked for; nullptr (logged) if the
// text does not load.
Object* UiTemplate(Engine& engine, const std::string& name, const char* json);

}  // namespace engine
